#include "tests/support/QrDecodeImage.h"

std::vector<DecodedQr> decodeImage(const QImage& image)
{
    // A 1-pixel white frame stands in for any quiet zone the picture lacks at its border.
    QImage gray(image.width() + 2, image.height() + 2, QImage::Format_Grayscale8);
    gray.fill(255);
    const QImage source = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(source.constScanLine(y), source.width(), gray.scanLine(y + 1) + 1);
    return decodeGray(gray.constBits(), gray.width(), gray.height(), static_cast<int>(gray.bytesPerLine()));
}
