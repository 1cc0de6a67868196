#include "cli/PictureSymbols.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

// White border around the picture, in pixels: a picture cut close to its symbol
// still has the quiet zone a decoder looks for.
constexpr int kFrame = 8;

std::string readerProblem(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError: return "arquivo não encontrado";
    case QImageReader::DeviceError: return "o arquivo não pôde ser lido";
    case QImageReader::UnsupportedFormatError: return "o arquivo não é uma figura num formato conhecido";
    default: return "a figura está danificada ou vazia";
    }
}

// The picture as 8-bit grey over white, transparent parts shown as white.
QImage greyOnWhite(const QImage& picture)
{
    QImage canvas(picture.width() + 2 * kFrame, picture.height() + 2 * kFrame, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(kFrame, kFrame, picture);
    }
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

PictureTexts readPictureTexts(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {{}, {readerProblem(reader.error())}};

    const QImage grey = greyOnWhite(picture);
    return readSymbolTexts(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, static_cast<int>(grey.bytesPerLine())});
}
