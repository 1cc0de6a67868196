#include "picture/PixPicture.h"

#include "qrcode/component/TQRCode.h"

#include <QSaveFile>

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
    // Unbuffered: QSaveFile::commit() does not see a write that fails while its buffer is
    // flushed, and would rename a cut picture into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (!picture.save(&file, "PNG"))
        return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("a figura está vazia");
    return file.commit() ? QString() : file.errorString();
}
