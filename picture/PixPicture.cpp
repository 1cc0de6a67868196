#include "picture/PixPicture.h"

#include "picture/FileWriting.h"

#include "qrcode/component/TQRCode.h"


void SetPixSymbolCode(TQRCode& symbol, const QByteArray& code)
{
    symbol.SetAutoVersion(true);
    symbol.SetEmode(QR_EM_8BIT);
    symbol.SetCode(code);
}

QImage RenderPixPicture(const QByteArray& code, const QColor& symbolColor, const QColor& backColor)
{
    TQRCode symbol;
    symbol.SetPxmag(3);
    symbol.SetSymbolColor(symbolColor);
    symbol.SetBackColor(backColor);
    SetPixSymbolCode(symbol, code);
    return symbol.Image().copy();
}

QString SavePixPicture(const QImage& picture, const QString& path)
{
    const QByteArray png = EncodedPicture(picture, "PNG");
    return png.isEmpty() ? QStringLiteral("a figura está vazia") : WriteWholeFile(path, png);
}
