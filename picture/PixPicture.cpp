#include "picture/PixPicture.h"

#include "qrcode/component/TQRCode.h"

QImage RenderPixPicture(const QByteArray& code, const QColor& symbolColor, const QColor& backColor)
{
    TQRCode symbol;
    symbol.SetAutoVersion(true);
    symbol.SetPxmag(3);
    symbol.SetEmode(QR_EM_8BIT);
    symbol.SetSymbolColor(symbolColor);
    symbol.SetBackColor(backColor);
    symbol.SetCode(code);
    return symbol.Image().copy();
}
