#include "picture/PixPicture.h"

#include "picture/FileWriting.h"
#include "picture/SymbolPictureFile.h"

#include "qrcode/component/TQRCode.h"

#include <QPainter>

#include <algorithm>

void SetPixSymbolCode(TQRCode& symbol, const QByteArray& code)
{
    symbol.SetAutoVersion(true);
    symbol.SetEmode(QR_EM_8BIT);
    symbol.SetCode(code);
}

namespace {

constexpr int kModulePixels = 3;
constexpr int kQuietZoneModules = 4;
// A picture to print or send: scanners and printers need modules of 10 pixels or more,
// and chat programs shrink small pictures.
constexpr int kPrintModulePixels = 10;
constexpr int kPrintMinimumPixels = 512;

// The pixels per module of a picture of one symbol in its quiet zone: the top-left module
// of the top-left finder pattern, always dark, lies on the diagonal four modules in.
// 0 when the picture has no such corner.
int modulePixelsOf(const QImage& picture)
{
    const int side = std::min(picture.width(), picture.height());
    int corner = 0;
    while (corner < side && picture.pixel(corner, corner) == picture.pixel(0, 0))
        ++corner;
    return corner < side && corner % kQuietZoneModules == 0 ? corner / kQuietZoneModules : 0;
}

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
    const int modulePixels = modulePixelsOf(picture);
    if (modulePixels == 0)
        return {picture, kModulePixels, Qt::black, Qt::white};
    const int corner = kQuietZoneModules * modulePixels;
    return {picture, modulePixels, picture.pixelColor(corner, corner), picture.pixelColor(0, 0)};
}

QImage PrintablePixPicture(const QImage& picture)
{
    const int modulePixels = std::max(modulePixelsOf(picture), 1);
    const int columns = picture.width() / modulePixels;
    const int rows = picture.height() / modulePixels;
    const int scale = std::max(kPrintModulePixels, (kPrintMinimumPixels + columns - 1) / std::max(columns, 1));
    QImage printable(columns * scale, rows * scale, QImage::Format_RGB32);
    QPainter painter(&printable);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            painter.fillRect(column * scale, row * scale, scale, scale,
                             picture.pixelColor(column * modulePixels, row * modulePixels));
    return printable;
}

void SavePixPicture(const QImage& picture, const QString& path)
{
    const QByteArray png = EncodedPicture(picture, "PNG");
    if (png.isEmpty())
        throw WriteFailure(path, QStringLiteral("a figura está vazia"));
    WriteWholeFile(path, png);
}
