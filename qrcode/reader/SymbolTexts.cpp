#define ZX_USE_UTF8 1
#include "qrcode/reader/SymbolTexts.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

std::string bytesOf(const ZXing::Result& result)
{
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// One structured-append series, its parts by position.
struct Series {
    std::size_t slot = 0;                // where its text goes among the picture's texts
    int size = 0;
    std::map<int, std::string> parts;
};

ZXing::Results decode(const ZXing::ImageView& picture, ZXing::Binarizer binarizer)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(255);
    hints.setBinarizer(binarizer);
    return ZXing::ReadBarcodes(picture, hints);
}

bool anyValid(const ZXing::Results& results)
{
    return std::any_of(results.begin(), results.end(), [](const ZXing::Result& r) { return r.isValid(); });
}

// The picture with light and dark swapped, in its own pixel format, rows packed.
std::vector<std::uint8_t> inverted(const ZXing::ImageView& picture)
{
    const int pixelBytes = picture.pixStride();
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(picture.width()) * std::size_t(picture.height()) * std::size_t(pixelBytes));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (const std::uint8_t* byte = picture.data(x, y); byte != picture.data(x, y) + pixelBytes; ++byte)
                pixels.push_back(std::uint8_t(255 - *byte));
    return pixels;
}

// The symbols in the picture. Each way of seeing it is tried only when the ones before
// found nothing: local thresholds, then one threshold for the whole picture (low
// contrast, grey on grey), then both on the picture inverted (light modules on dark).
ZXing::Results findSymbols(const ZXing::ImageView& picture)
{
    constexpr ZXing::Binarizer kBinarizers[] = {ZXing::Binarizer::LocalAverage, ZXing::Binarizer::GlobalHistogram};
    for (const ZXing::Binarizer binarizer : kBinarizers)
        if (ZXing::Results results = decode(picture, binarizer); anyValid(results))
            return results;
    const std::vector<std::uint8_t> negative = inverted(picture);
    const ZXing::ImageView negativeView(negative.data(), picture.width(), picture.height(), picture.format(),
                                        picture.width() * picture.pixStride(), picture.pixStride());
    for (const ZXing::Binarizer binarizer : kBinarizers)
        if (ZXing::Results results = decode(negativeView, binarizer); anyValid(results))
            return results;
    return {};
}

} // namespace

PictureTexts readSymbolTexts(const ZXing::ImageView& picture)
{
    PictureTexts found;
    const ZXing::Results results = findSymbols(picture);

    std::map<std::pair<std::string, int>, Series> series;
    for (const ZXing::Result& result : results) {
        if (!result.isValid())
            continue;
        if (!result.isPartOfSequence()) {
            found.texts.push_back(bytesOf(result));
            continue;
        }
        auto [entry, isNew] = series.try_emplace({result.sequenceId(), result.sequenceSize()});
        if (isNew) {
            entry->second.slot = found.texts.size();
            entry->second.size = result.sequenceSize();
            found.texts.emplace_back();
        }
        entry->second.parts.try_emplace(result.sequenceIndex(), bytesOf(result));
    }

    std::vector<std::size_t> incomplete;
    for (const auto& [id, one] : series) {
        if (static_cast<int>(one.parts.size()) != one.size) {
            found.problems.push_back("série incompleta: " + std::to_string(one.parts.size()) + " de " +
                                     std::to_string(one.size) + " símbolos");
            incomplete.push_back(one.slot);
            continue;
        }
        for (const auto& [index, part] : one.parts)
            found.texts[one.slot] += part;
    }
    // Drop the slots of incomplete series, last first so the others keep their places.
    std::sort(incomplete.rbegin(), incomplete.rend());
    for (const std::size_t slot : incomplete)
        found.texts.erase(found.texts.begin() + static_cast<std::ptrdiff_t>(slot));

    if (found.texts.empty() && found.problems.empty())
        found.problems.push_back("nenhum símbolo QR na figura");
    return found;
}
