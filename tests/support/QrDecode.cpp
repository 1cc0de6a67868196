// Hands grey pictures to ZXing-cpp and copies each valid QR result into a plain struct, so callers
// need no ZXing header. A module matrix is first painted into such a picture and then read the
// same way. The macro stands above the includes so that ZXing's header sees it.
#define ZX_USE_UTF8 1
#include "tests/support/QrDecode.h"

#include <ZXing/ReadBarcode.h>

std::vector<DecodedQr> decodeGray(const std::uint8_t* pixels, int width, int height, int rowStride)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setMaxNumberOfSymbols(255);

    std::vector<DecodedQr> found;
    for (const auto& result : ZXing::ReadBarcodes({pixels, width, height, ZXing::ImageFormat::Lum, rowStride}, hints)) {
        if (!result.isValid())
            continue;
        const auto& bytes = result.bytes();
        found.push_back({std::string(bytes.begin(), bytes.end()), result.ecLevel(), result.sequenceIndex(),
                         result.sequenceSize(), result.sequenceId()});
    }
    return found;
}

std::vector<DecodedQr> decodeModules(int dimension, const std::function<bool(int row, int column)>& isDark, int scale)
{
    constexpr int quietZone = 4;
    // The margin counts on both sides: 21 modules at scale 2 make (21 + 8) * 2 = 58 pixels.
    const int side = (dimension + 2 * quietZone) * scale;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side, 255);
    for (int row = 0; row < dimension; ++row)
        for (int column = 0; column < dimension; ++column) {
            if (!isDark(row, column))
                continue;
            for (int y = 0; y < scale; ++y) {
                // Module (0, 0) at scale 2 starts at pixel row 8, column 8.
                auto* line = pixels.data() + static_cast<std::size_t>((row + quietZone) * scale + y) * side;
                std::fill_n(line + (column + quietZone) * scale, scale, std::uint8_t{0});
            }
        }
    return decodeGray(pixels.data(), side, side);
}
