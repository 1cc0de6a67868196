// Round trip through an independent decoder (ZXing-cpp): every version and level,
// every mode the data can take, automatic and fixed masks.
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Encodes random data into whole symbols, reads them back with a separate decoder and compares
// bytes and level. The generators build text that suits one mode or mixes several, and
// expectRoundTrip does the loading, encoding, decoding and comparing for the tests. One random
// generator, seeded with the version, is passed through all calls of a test, so adding or
// reordering draws changes the data of the later cases.
constexpr char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

// count characters of the mode (Kanji: two bytes each).
std::string sampleData(int mode, int count, std::mt19937& rng)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        switch (mode) {
        case QR_EM_NUMERIC: s += static_cast<char>('0' + rng() % 10); break;
        case QR_EM_ALNUM: s += kAlnum[rng() % 45]; break;
        case QR_EM_8BIT: s += static_cast<char>(rng() & 0xFF); break;
        default: {
            // First bytes are 0x81 to 0x9F or 0xE0 to 0xEA. Stopping at 0xEA keeps each value
            // within 13 bits: the largest, 0xEAFC, gives 0x29 * 0xC0 + 0xBC = 8060.
            const int first = rng() % 2 ? 0x81 + static_cast<int>(rng() % 31) : 0xE0 + static_cast<int>(rng() % 11);
            int second = 0x40 + static_cast<int>(rng() % 188);
            // Adds one from 0x7F upwards, so the 188 draws cover 0x40 to 0x7E and 0x80 to 0xFC.
            second += second >= 0x7F; // 0x7F is no second byte
            s += static_cast<char>(first);
            s += static_cast<char>(second);
        }
        }
    }
    return s;
}

// Runs of digits, capitals, lower case and Kanji, so automatic mode forms several segments.
std::string mixedData(int maxBytes, std::mt19937& rng)
{
    std::string s;
    // A run adds at most 14 Kanji, 28 bytes, so the result stays below maxBytes. With maxBytes of
    // 30 or less the loop never starts and the text is empty, as for 1-L, where half of 17 is 8.
    while (static_cast<int>(s.size()) < maxBytes - 30) {
        const int run = 1 + static_cast<int>(rng() % 14);
        const int kind = static_cast<int>(rng() % 4);
        // Draws 0 and 1 are passed on as mode numbers, so this line depends on the numeric values
        // of the modes.
        s += kind == 2 ? std::string(static_cast<std::size_t>(run), static_cast<char>('a' + rng() % 26))
                       : sampleData(kind == 3 ? QR_EM_KANJI : kind, run, rng);
    }
    return s;
}

// A failed ASSERT leaves only this helper; the calling test carries on with its next case.
void expectRoundTrip(EngineTestAccess& encoder, const std::string& data)
{
    load(encoder, data);
    ASSERT_TRUE(encoder.qrEncodeSymbol());
    const auto found = decode(encoder);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, data);
    // The string is indexed by level, which relies on the levels being numbered in the order L, M,
    // Q, H.
    EXPECT_EQ(found[0].ecLevel, std::string(1, "LMQH"[encoder.symbolInput.level]));
}

class EngineDecode : public testing::TestWithParam<int> {};

TEST_P(EngineDecode, EveryLevelAndModeReadsBack)
{
    const int v = GetParam();
    std::mt19937 rng(static_cast<unsigned>(v));
    for (int level = 0; level < QR_ECL_MAX; ++level) {
        for (int mode = 0; mode < QR_EM_MAX; ++mode) {
            SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " mode " << mode);
            // Capacity counts characters of the mode, as sampleData does, so for Kanji it is half
            // the number of bytes. The temporary encoder is gone after this statement; just the
            // number is kept.
            const int capacity = std::make_unique<EngineTestAccess>()->vertable[v].ecl[level].capacity[mode];
            // Full capacity with the automatic mask; a third of it with a fixed mask.
            auto automatic = makeEncoder(v, level, mode, -1);
            expectRoundTrip(*automatic, sampleData(mode, capacity, rng));
            auto fixed = makeEncoder(v, level, mode, (v + level + mode) % QR_MPT_MAX);
            expectRoundTrip(*fixed, sampleData(mode, capacity / 3, rng));
            EXPECT_EQ(fixed->FMasktypeR, (v + level + mode) % QR_MPT_MAX);
        }
        SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " automatic mode");
        // Odd levels choose the mask automatically; levels 0 and 2 use their own number as a fixed
        // mask.
        auto mixed = makeEncoder(v, level, -1, level % 2 ? -1 : level);
        expectRoundTrip(*mixed, mixedData(mixed->vertable[v].ecl[level].capacity[QR_EM_8BIT] / 2, rng));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, EngineDecode, testing::Range(1, QR_VER_MAX + 1));

TEST(EngineDecodeSeries, StructuredAppendHeaderCarriesPositionCountAndParity)
{
    const std::string parts[] = {"PIX-", "PARTE-", "FINAL"};
    // Parity is the XOR over the bytes of the whole message, not of one part, and each symbol
    // carries the same value. Here the repeated letters cancel out and 0x5F remains, so the
    // decoder reports the id as 95.
    int parity = 0;
    for (const std::string& part : parts)
        for (char c : part)
            parity ^= static_cast<std::uint8_t>(c);
    for (int i = 0; i < 3; ++i) {
        auto encoder = makeEncoder(2, QR_ECL_M);
        encoder->symbolInput.series = qrConnect;
        encoder->symbolInput.count = 3;
        // Positions count from 1 in the encoder and from 0 in the decoder, hence the comparison
        // with i below.
        encoder->symbolInput.number = i + 1;
        encoder->symbolInput.parity = parity;
        expectRoundTrip(*encoder, parts[i]);
        const auto found = decode(*encoder);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].sequenceIndex, i);
        EXPECT_EQ(found[0].sequenceSize, 3);
        EXPECT_EQ(found[0].sequenceId, std::to_string(parity));
    }
}

} // namespace
