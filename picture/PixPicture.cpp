#include "picture/PixPicture.h"

#include "picture/FileWriting.h"
#include "picture/SymbolPictureFile.h"

#include "qrcode/component/TQRCode.h"


void SetPixSymbolCode(TQRCode& symbol, const QByteArray& code)
{
    symbol.SetAutoVersion(true);
    symbol.SetEmode(QR_EM_8BIT);
    symbol.SetCode(code);
}

namespace {

constexpr int kModulePixels = 3;
// The top-left module of the top-left finder pattern, past the 4-module quiet zone: always dark.
constexpr int kFinderCorner = 4 * kModulePixels;

} // namespace

QImage RenderPixPicture(const QByteArray& code, const QColor& symbolColor, const QColor& backColor)
{
    TQRCode symbol;
    symbol.SetPxmag(kModulePixels);
    symbol.SetSymbolColor(symbolColor);
    symbol.SetBackColor(backColor);
    SetPixSymbolCode(symbol, code);
    return symbol.Image().copy();
}

SymbolPicture PixSymbolPicture(const QImage& picture)
{
    if (picture.width() <= kFinderCorner || picture.height() <= kFinderCorner)
        return {picture, kModulePixels, Qt::black, Qt::white};
    return {picture, kModulePixels, picture.pixelColor(kFinderCorner, kFinderCorner), picture.pixelColor(0, 0)};
}

void SavePixPicture(const QImage& picture, const QString& path)
{
    const QByteArray png = EncodedPicture(picture, "PNG");
    if (png.isEmpty())
        throw WriteFailure(path, QStringLiteral("a figura está vazia"));
    WriteWholeFile(path, png);
}
