// Finds the QR symbols in a picture with ZXing and gives their bytes, one text per single symbol
// or complete structured-append series. A series reserves its place among the texts when its first
// symbol turns up and is filled in after all results are seen; an incomplete one becomes a problem
// and loses its place. The define must stay above the includes to affect ZXing's headers.
#define ZX_USE_UTF8 1
#include "cli/SymbolTexts.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <map>

namespace {

std::string bytesOf(const ZXing::Result& result)
{
    // Raw bytes, not ZXing's decoded text, so no character set conversion alters the contents.
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// One structured-append series, its parts by position.
struct Series {
    std::size_t slot = 0;                // where its text goes among the picture's texts
    int size = 0;
    // The map's order by position is what joins the parts correctly, whatever order they were
    // found in.
    std::map<int, std::string> parts;
};

} // namespace

PictureTexts readSymbolTexts(const ZXing::ImageView& picture)
{
    PictureTexts found;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setMaxNumberOfSymbols(255);
    const auto results = ZXing::ReadBarcodes(picture, hints);

    // Keyed by id and size together, so series that share an id but differ in length stay apart.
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
        // A position already filled keeps its first part, so a repeated symbol does not count
        // twice.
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

    // Symbols that failed to decode were skipped above, so a picture with nothing else ends here
    // too.
    if (found.texts.empty() && found.problems.empty())
        found.problems.push_back("nenhum símbolo QR na figura");
    return found;
}
