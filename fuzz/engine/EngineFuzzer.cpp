// The QR engine's whole per-symbol path with random data, version, level, mode, mask,
// and structured-append position.
// Oracle: a symbol the engine encodes decodes with ZXing-cpp to the same bytes, level
// and series position; with a fixed mode outside a series its matrix equals qrcodegen's
// for the mask used. A refusal is confirmed: the fixed mode cannot carry the bytes, or
// qrcodegen cannot fit them in that version and level either (automatic mode: with one
// segment for every run of a character class).
#include "qrcode/engine/QREncoder.h"

#include "fuzz/FuzzOracle.h"
#include "tests/support/QrDecode.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <qrcodegen/qrcodegen.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

constexpr char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
const QrCode::Ecc kEcc[QR_ECL_MAX] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                      QrCode::Ecc::HIGH};

bool isAlnum(std::uint8_t byte)
{
    return byte != 0 && std::string_view(kAlnum).find(static_cast<char>(byte)) != std::string_view::npos;
}

// A Shift JIS double-byte character of the QR Kanji range.
std::optional<int> kanjiValue(std::uint8_t lead, std::uint8_t trail)
{
    const int c = lead << 8 | trail;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return std::nullopt;
    if (c >= 0x8140 && c <= 0x9FFC)
        return c - 0x8140;
    if (c >= 0xE040 && c <= 0xEBBF)
        return c - 0xC140;
    return std::nullopt;
}

// Data shaped for a mode, so fixed modes are not refused for nearly every input.
std::string shaped(std::string bytes, int shape)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto& b = reinterpret_cast<std::uint8_t&>(bytes[i]);
        if (shape == QR_EM_NUMERIC)
            b = static_cast<std::uint8_t>('0' + b % 10);
        else if (shape == QR_EM_ALNUM)
            b = static_cast<std::uint8_t>(kAlnum[b % 45]);
        else if (shape == QR_EM_KANJI)
            b = static_cast<std::uint8_t>(i % 2 == 0 ? (b % 2 ? 0x81 + b % 31 : 0xE0 + b % 11) : 0x40 + b % 0xBC);
    }
    return bytes;
}

// The data as one qrcodegen segment of the mode; nothing when the mode cannot carry it.
std::optional<QrSegment> segmentOf(int mode, const std::string& data)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t n = data.size();
    switch (mode) {
    case QR_EM_NUMERIC:
        for (std::size_t i = 0; i < n; ++i)
            if (bytes[i] < '0' || bytes[i] > '9')
                return std::nullopt;
        return QrSegment::makeNumeric(data.c_str());
    case QR_EM_ALNUM:
        for (std::size_t i = 0; i < n; ++i)
            if (!isAlnum(bytes[i]))
                return std::nullopt;
        return QrSegment::makeAlphanumeric(data.c_str());
    case QR_EM_KANJI: {
        if (n % 2 != 0)
            return std::nullopt;
        std::vector<bool> bits;
        for (std::size_t i = 0; i < n; i += 2) {
            const auto value = kanjiValue(bytes[i], bytes[i + 1]);
            if (!value)
                return std::nullopt;
            for (int bit = 12; bit >= 0; --bit)
                bits.push_back(((((*value >> 8) * 0xC0 + (*value & 0xFF)) >> bit) & 1) != 0);
        }
        return QrSegment(QrSegment::Mode::KANJI, static_cast<int>(n / 2), bits);
    }
    default:
        return QrSegment::makeBytes(std::vector<std::uint8_t>(bytes, bytes + n));
    }
}

// The character class at a position: a Kanji character, a digit, another
// alphanumeric character, or any other byte.
int classAt(const std::string& data, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(data[k]); };
    if (i + 1 < data.size() && kanjiValue(byte(i), byte(i + 1)))
        return QR_EM_KANJI;
    if (byte(i) >= '0' && byte(i) <= '9')
        return QR_EM_NUMERIC;
    return isAlnum(byte(i)) ? QR_EM_ALNUM : QR_EM_8BIT;
}

// Whether qrcodegen fits the segments into exactly this version and level.
bool oracleFits(const std::vector<QrSegment>& segments, int version, int level)
{
    try {
        QrCode::encodeSegments(segments, kEcc[level], version, version, -1, false);
        return true;
    } catch (const qrcodegen::data_too_long&) {
        return false;
    }
}

void checkRefusal(const QREncoder& encoder, const std::string& data)
{
    const QRSymbolInput& in = encoder.input();
    std::vector<QrSegment> segments;
    // The structured-append header takes 20 bits, as a 16-bit ECI segment does.
    if (in.series == qrConnect)
        segments.emplace_back(QrSegment::Mode::ECI, 0, std::vector<bool>(16));
    if (in.mode >= 0) {
        const auto segment = segmentOf(in.mode, data);
        if (!segment)
            return;
        segments.push_back(*segment);
        fuzzCheck(!oracleFits(segments, in.version, in.level),
                  "refused data that fits in mode " + std::to_string(in.mode));
        return;
    }
    // Automatic segmentation merges runs of character classes only where that is no
    // dearer, so it never needs more bits than one segment for every run.
    const std::size_t header = segments.size();
    for (std::size_t start = 0; start < data.size();) {
        const int mode = classAt(data, start);
        std::size_t end = start;
        while (end < data.size() && classAt(data, end) == mode)
            end += mode == QR_EM_KANJI ? 2 : 1;
        segments.push_back(*segmentOf(mode, data.substr(start, end - start)));
        start = end;
    }
    fuzzCheck(!oracleFits(segments, in.version, in.level),
              "automatic mode refused data that fits in " + std::to_string(segments.size() - header) + " segments");
}

void checkSymbol(const QREncoder& encoder, const std::string& data, int requestedMask)
{
    const QRSymbolInput& in = encoder.input();
    const int mask = encoder.usedMasktype();
    fuzzCheck(mask >= 0 && mask < QR_MPT_MAX, "no mask in force after encoding");
    fuzzCheck(requestedMask < 0 || mask == requestedMask, "the requested mask was not used");

    const int n = encoder.dimension();
    // Three pixels per module: ZXing-cpp misses some large symbols drawn at two.
    const auto decoded = decodeModules(n, [&](int row, int column) { return encoder.isBlack(row, column); }, 3);
    fuzzCheck(decoded.size() == 1, "symbol decodes to " + std::to_string(decoded.size()) + " symbols");
    fuzzCheck(decoded[0].bytes == data, "symbol decodes to other bytes");
    fuzzCheck(decoded[0].ecLevel == std::string(1, "LMQH"[in.level]), "symbol decodes at another level");
    if (in.series == qrConnect) {
        fuzzCheck(decoded[0].sequenceIndex == in.number - 1 && decoded[0].sequenceSize == in.count,
                  "symbol decodes at another series position");
        fuzzCheck(decoded[0].sequenceId == std::to_string(in.parity), "symbol decodes with another parity");
        return;
    }
    if (in.mode < 0)
        return;
    const auto segment = segmentOf(in.mode, data);
    fuzzCheck(segment.has_value(), "encoded bytes mode " + std::to_string(in.mode) + " cannot carry");
    const QrCode oracle = QrCode::encodeSegments({*segment}, kEcc[in.level], in.version,
                                                 in.version, mask, false);
    fuzzCheck(oracle.getSize() == n, "matrix size differs from qrcodegen's");
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            fuzzCheck(oracle.getModule(j, i) == encoder.isBlack(i, j),
                      "module (" + std::to_string(i) + ", " + std::to_string(j) + ") differs from qrcodegen's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
    FuzzedDataProvider provider(input, size);
    // The work areas are large; keep them off the stack.
    auto encoder = std::make_unique<QREncoder>();
    QRSymbolInput symbolInput;
    symbolInput.version = provider.ConsumeIntegralInRange(1, QR_VER_MAX);
    symbolInput.level = provider.ConsumeIntegralInRange(0, QR_ECL_MAX - 1);
    symbolInput.mode = provider.ConsumeIntegralInRange(-1, QR_EM_MAX - 1);
    symbolInput.mask = provider.ConsumeIntegralInRange(-1, QR_MPT_MAX - 1);
    if (provider.ConsumeBool()) {
        symbolInput.series = qrConnect;
        symbolInput.count = provider.ConsumeIntegralInRange(2, QR_CNN_MAX);
        symbolInput.number = provider.ConsumeIntegralInRange(1, symbolInput.count);
        symbolInput.parity = provider.ConsumeIntegral<std::uint8_t>();
    }
    const int shape = provider.ConsumeIntegralInRange(0, QR_EM_MAX);
    const std::string data = shaped(provider.ConsumeRemainingBytesAsString(), shape);
    if (data.size() > QR_SRC_MAX)
        return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const int length = static_cast<int>(data.size());
    fuzzCheck(encoder->setInput(symbolInput) && encoder->setEmode(symbolInput.mode) && encoder->setMasktype(symbolInput.mask),
              "input refused");
    // The query must agree with the encoding it predicts.
    const QRFit fit = encoder->fits(bytes, length, symbolInput);
    fuzzCheck(encoder->setSource(bytes, length), "source refused");

    const bool encoded = encoder->qrEncodeSymbol();
    fuzzCheck(encoded == (fit == QRFit::Fits), "fits() disagrees with the encoding");
    if (!encoded)
        checkRefusal(*encoder, data);
    else
        checkSymbol(*encoder, data, symbolInput.mask);
    return 0;
}
