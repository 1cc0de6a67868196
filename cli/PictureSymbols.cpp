#include "cli/PictureSymbols.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Quiet-zone border added around the picture, in pixels: a picture cut close to its
// symbol still has the margin a decoder looks for.
constexpr int kFrame = 8;

// Pictures are decoded at most this large: a 48-megapixel phone photo is read at a
// third of its pixels, which keeps a symbol of a tenth of its width at several pixels
// a module, and the picture within Qt's usual memory limit.
constexpr qint64 kMaxPixels = 16'000'000;

// A format Qt cannot decode at a reduced size is decoded whole when it needs at most
// this much memory (32 bits a pixel), then reduced.
constexpr qint64 kMaxWholeMegabytes = 512;

std::string readerProblem(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError: return "arquivo não encontrado";
    case QImageReader::DeviceError: return "o arquivo não pôde ser lido";
    case QImageReader::UnsupportedFormatError: return "o arquivo não é uma figura num formato conhecido";
    default: return "a figura está danificada ou vazia";
    }
}

// Why the file cannot be a picture at all, or nothing.
std::optional<std::string> fileProblem(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return "arquivo não encontrado";
    if (file.isDir())
        return "é uma pasta; dê os arquivos de figura que estão nela";
    if (!file.isReadable())
        return "sem permissão para ler o arquivo";
    return std::nullopt;
}

qint64 pixelCount(const QSize& size)
{
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

// Memory for the whole picture at 32 bits a pixel.
qint64 wholeMegabytes(const QSize& size)
{
    return (pixelCount(size) * 4 >> 20) + 1;
}

// A picture larger than kMaxPixels is decoded reduced where the format can, and may
// take up to kMaxWholeMegabytes where it is decoded whole first.
void prepareLargePicture(QImageReader& reader)
{
    const QSize size = reader.size();
    const qint64 pixels = pixelCount(size);
    if (pixels <= kMaxPixels)
        return;
    const qint64 megabytes = std::min(wholeMegabytes(size), kMaxWholeMegabytes);
    reader.setAllocationLimit(int(std::max<qint64>(reader.allocationLimit(), megabytes)));
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(size * std::sqrt(double(kMaxPixels) / double(pixels)));
}

// Why the reader gave no picture, in the user's words.
std::string readFailure(QImageReader& reader)
{
    const QSize size = reader.size();
    if (wholeMegabytes(size) > kMaxWholeMegabytes)
        return "a figura tem " + std::to_string(size.width()) + " × " + std::to_string(size.height()) +
               " pixels, grande demais para ler neste formato; reduza-a ou salve-a em JPEG";
    return readerProblem(reader.error());
}

// The picture as 8-bit grey, transparent parts shown over white, no larger than kMaxPixels.
QImage greyPicture(const QImage& picture)
{
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture);
    }
    const qint64 pixels = qint64(canvas.width()) * canvas.height();
    if (pixels > kMaxPixels)
        canvas = canvas.scaled(canvas.size() * std::sqrt(double(kMaxPixels) / double(pixels)), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

// The middle grey of the picture's outermost pixels: its paper, whatever its shade.
int borderGrey(const QImage& grey)
{
    std::vector<uchar> levels;
    const int right = grey.width() - 1, bottom = grey.height() - 1;
    for (int x = 0; x <= right; ++x)
        levels.insert(levels.end(), {grey.constScanLine(0)[x], grey.constScanLine(bottom)[x]});
    for (int y = 0; y <= bottom; ++y)
        levels.insert(levels.end(), {grey.constScanLine(y)[0], grey.constScanLine(y)[right]});
    std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

// The grey picture with a frame of its own border colour: a white frame around a dark
// label would read as the symbol's quiet zone being dark.
QImage framed(const QImage& grey)
{
    QImage canvas(grey.width() + 2 * kFrame, grey.height() + 2 * kFrame, QImage::Format_Grayscale8);
    const int border = borderGrey(grey);
    canvas.fill(QColor(border, border, border));
    {
        QPainter painter(&canvas);
        painter.drawImage(kFrame, kFrame, grey);
    }
    return canvas;
}

} // namespace

PictureTexts readPictureTexts(const QString& path)
{
    PictureTexts found;
    if (std::optional<std::string> problem = fileProblem(path)) {
        found.problems.push_back(std::move(*problem));
        return found;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    prepareLargePicture(reader);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        found.problems.push_back(readFailure(reader));
        return found;
    }
    const QImage grey = framed(greyPicture(picture));
    return readSymbolTexts(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, static_cast<int>(grey.bytesPerLine())});
}
