// Data codewords: segment layouts, automatic segmentation, header, terminator and pad.
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

using testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

// Checks how the engine turns input bytes into data codewords. Each case makes an encoder for a
// version, level and mode, loads the text, and calls either the automatic or the fixed-mode data
// encoder; the resulting codewords are then compared byte for byte. Further tests call the segment
// splitter and the character classifier directly, and run whole-symbol encoding on input at and
// just past the limits. The encoder keeps the loaded text, the codewords and the last mode used,
// so load must come before each encoding call.
struct StreamCase {
    const char* name;
    // A mode of -1 stands for automatic segmentation; other values force one mode for the whole
    // text.
    int version, level, mode;
    std::string data;
    // Covers the full data area of the symbol, pads included: 16 bytes at 1-M, 9 at 1-H, 19 at
    // 1-L.
    Bytes expected;
};

class EngineDataStream : public testing::TestWithParam<StreamCase> {};

TEST_P(EngineDataStream, GivesTheStandardsCodewords)
{
    const StreamCase& c = GetParam();
    auto encoder = makeEncoder(c.version, c.level, c.mode);
    load(*encoder, c.data);
    // The two entry points are not interchangeable: the automatic one picks segments itself, the
    // manual one writes a single segment in the mode given to makeEncoder.
    ASSERT_TRUE(c.mode == -1 ? encoder->qrEncodeDataWordA() : encoder->qrEncodeDataWordM());
    EXPECT_THAT(datawords(*encoder), ElementsAreArray(c.expected));
}

// Numeric traced: mode 0001, a 10-bit count of 8, then 012 and 345 in 10 bits each and 67 in 7
// make 41 bits. Four terminator bits and zero fill reach 48 bits, six bytes, and 0xEC, 0x11
// alternate up to 16. In Kanji, 0x935F less 0x8140 is 0x121F, and 0x12 * 0xC0 + 0x1F gives the
// 13-bit value 0xD9F. The two empty cases differ because automatic mode writes no segment at all,
// while manual mode still writes its mode and a zero count.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineDataStream,
    testing::Values(
        StreamCase{"Numeric", 1, QR_ECL_M, QR_EM_NUMERIC, "01234567",
                   {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
        StreamCase{"AutoNumeric", 1, QR_ECL_M, -1, "01234567",
                   {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
        StreamCase{"Alphanumeric", 1, QR_ECL_H, QR_EM_ALNUM, "AC-42",
                   {0x20, 0x29, 0xCE, 0xE7, 0x21, 0x00, 0xEC, 0x11, 0xEC}},
        StreamCase{"Kanji", 1, QR_ECL_H, QR_EM_KANJI, "\x93\x5F\xE4\xAA",
                   {0x80, 0x26, 0xCF, 0xEA, 0xA8, 0x00, 0xEC, 0x11, 0xEC}},
        StreamCase{"AutoKanji", 1, QR_ECL_H, -1, "\x93\x5F\xE4\xAA",
                   {0x80, 0x26, 0xCF, 0xEA, 0xA8, 0x00, 0xEC, 0x11, 0xEC}},
        StreamCase{"AutoEmpty", 1, QR_ECL_H, -1, "", {0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}},
        StreamCase{"ManualEmpty", 1, QR_ECL_H, QR_EM_8BIT, "", {0x40, 0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC}},
        // 151 of 152 bits used: the terminator shrinks to one bit and no pad follows.
        StreamCase{"TerminatorCut", 1, QR_ECL_L, QR_EM_NUMERIC, std::string(41, '0'),
                   {0x10, 0xA4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The header is 0011, then position and count each less one, then parity: 0011 0001 0010 01011010
// for symbol 2 of 3. These 20 bits shift the byte segment by half a byte, which is why 0x5A shows
// up split over 0x25 and 0xA4.
TEST(EngineDataStream, StructuredAppendHeaderLeadsTheStream)
{
    auto encoder = makeEncoder(1, QR_ECL_H, QR_EM_8BIT);
    encoder->symbolInput.series = qrConnect;
    encoder->symbolInput.number = 2;
    encoder->symbolInput.count = 3;
    encoder->symbolInput.parity = 0x5A;
    load(*encoder, "x");
    ASSERT_TRUE(encoder->qrEncodeDataWordM());
    EXPECT_THAT(datawords(*encoder), ElementsAreArray({0x31, 0x25, 0xA4, 0x01, 0x78, 0x00, 0xEC, 0x11, 0xEC}));
}

struct SegmentCase {
    const char* name;
    int version;
    std::string data;
    // In source order; the byte counts add up to the length of data, so a Kanji character counts
    // as 2.
    std::vector<std::pair<int, int>> segments; // mode, bytes
};

class EngineSegmentation : public testing::TestWithParam<SegmentCase> {};

TEST_P(EngineSegmentation, SplitsWhereStrictlyCheaper)
{
    const SegmentCase& c = GetParam();
    auto encoder = makeEncoder(c.version, QR_ECL_L);
    const auto* src = reinterpret_cast<const std::uint8_t*>(c.data.data());
    const int len = static_cast<int>(c.data.size());
    std::vector<std::pair<int, int>> found;
    // The call reports the chosen mode through its last argument, so mode must be read after it
    // returns. Each call sees only the rest of the text.
    for (int pos = 0, mode = -1; pos < len;) {
        const int n = encoder->qrGetSourceRegion(src + pos, len - pos, mode);
        // A zero length would leave pos where it is and loop forever, so the test stops here.
        ASSERT_GT(n, 0);
        found.emplace_back(mode, n);
        pos += n;
    }
    EXPECT_EQ(found, c.segments);
}

// At version 1 a byte header takes 12 bits and a numeric one 14. For abc123 both one byte segment
// (12 + 48) and a split (36 + 24) cost 60 bits, and the tie stays merged. One more digit makes it
// 68 against 36 + 28 = 64, so the split wins. The Kanji literal is written in two pieces because
// the A would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSegmentation,
    testing::Values(SegmentCase{"Digits", 1, "01234567", {{QR_EM_NUMERIC, 8}}},
                    SegmentCase{"Words", 1, "HELLO WORLD", {{QR_EM_ALNUM, 11}}},
                    SegmentCase{"TieMerges", 1, "abc123", {{QR_EM_8BIT, 6}}},
                    SegmentCase{"CheaperSplit", 1, "abc1234", {{QR_EM_8BIT, 3}, {QR_EM_NUMERIC, 4}}},
                    SegmentCase{"DigitsAbsorbed", 1, "12345ABC", {{QR_EM_ALNUM, 8}}},
                    SegmentCase{"EnclosedDigits", 2, "a1234567890b",
                                {{QR_EM_8BIT, 1}, {QR_EM_NUMERIC, 10}, {QR_EM_8BIT, 1}}},
                    SegmentCase{"KanjiStandsAlone", 1, "\x93\x5F" "A", {{QR_EM_KANJI, 2}, {QR_EM_ALNUM, 1}}},
                    SegmentCase{"LoneKanjiByteIsAByte", 1, "A\x93", {{QR_EM_8BIT, 2}}},
                    SegmentCase{"BadSecondByteIsAByte", 1, "\x93\x20", {{QR_EM_8BIT, 2}}},
                    SegmentCase{"KanjiBeyond13Bits", 1, "\xEB\xC0", {{QR_EM_8BIT, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineCharClass, ClassifiesPositions)
{
    const std::uint8_t kanji[] = {0x93, 0x5F};
    // No data, by null pointer or by zero length, gives -1 and not a class.
    EXPECT_EQ(EngineTestAccess::CharClassOf(nullptr, 1), -1);
    EXPECT_EQ(EngineTestAccess::CharClassOf(kanji, 0), -1);
    EXPECT_EQ(EngineTestAccess::CharClassOf(kanji, 2), EK);
    // The same first byte with no second byte left falls back to the 8-bit class.
    EXPECT_EQ(EngineTestAccess::CharClassOf(kanji, 1), E8);
    // The last three bytes lie just outside the Kanji first-byte ranges 0x81 to 0x9F and 0xE0 to
    // 0xEB, so they must class as plain bytes.
    const std::string sample = "7Z $%*+-./:a\x80\xA0\xEC";
    const std::int8_t expected[] = {EN, EA, EA, EA, EA, EA, EA, EA, EA, EA, EA, E8, E8, E8, E8};
    // The cast matters where char is signed: 0x80 would otherwise become a negative index.
    for (std::size_t i = 0; i < sample.size(); ++i)
        EXPECT_EQ(EngineTestAccess::charclass[static_cast<std::uint8_t>(sample[i])], expected[i]) << i;
}

struct FailureCase {
    const char* name;
    int mode;
    std::string data;
    // The result expected from qrEncodeSymbol; false covers both text that is too long and text
    // the mode cannot express.
    bool encoded;
};

class EngineDataFailure : public testing::TestWithParam<FailureCase> {};

// At version 1-L: 17 bytes, 41 digits, 25 alphanumerics or 10 Kanji fit.
TEST_P(EngineDataFailure, ReportsWhatCannotBeEncoded)
{
    const FailureCase& c = GetParam();
    auto encoder = makeEncoder(1, QR_ECL_L, c.mode);
    encoder->FEmodeR = QR_EM_NUMERIC; // must survive a failure of the automatic path
    load(*encoder, c.data);
    EXPECT_EQ(encoder->qrEncodeSymbol(), c.encoded);
    // On success the automatic path overwrites FEmodeR with the mode of its last segment, so the
    // preset value is checked only after a failure. The failing text is lower case, whose own mode
    // would differ from the preset.
    if (c.mode == -1 && !c.encoded) {
        EXPECT_EQ(encoder->FEmodeR, QR_EM_NUMERIC);
    }
}

// Returns 2 * n bytes, since a Kanji character takes two.
std::string kanjiChars(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\x93\x5F";
    return s;
}

// The limits follow from the 152 data bits of 1-L: 17 bytes need 12 + 136 = 148 and 18 need 156;
// 42 digits need 154, 26 alphanumerics 156 and 11 Kanji 155. The pair 0xEB 0xC0 maps to 0x2A *
// 0xC0 + 0x80 = 8192, one more than 13 bits can hold, so forced Kanji mode must refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineDataFailure,
    testing::Values(FailureCase{"BytesFull", QR_EM_8BIT, std::string(17, 'a'), true},
                    FailureCase{"BytesOneTooMany", QR_EM_8BIT, std::string(18, 'a'), false},
                    FailureCase{"AutoOneTooMany", -1, std::string(18, 'a'), false},
                    FailureCase{"DigitsOneTooMany", QR_EM_NUMERIC, std::string(42, '1'), false},
                    FailureCase{"AlnumOneTooMany", QR_EM_ALNUM, std::string(26, 'A'), false},
                    FailureCase{"KanjiOneTooMany", QR_EM_KANJI, kanjiChars(11), false},
                    FailureCase{"KanjiFull", QR_EM_KANJI, kanjiChars(10), true},
                    FailureCase{"LetterInNumeric", QR_EM_NUMERIC, "12a", false},
                    FailureCase{"LowerCaseInAlnum", QR_EM_ALNUM, "abc", false},
                    FailureCase{"HighByteInAlnum", QR_EM_ALNUM, "A\xC1", false},
                    FailureCase{"LoneKanjiFirstByte", QR_EM_KANJI, "\x93", false},
                    FailureCase{"OddKanjiLength", QR_EM_KANJI, "\x93\x5F\x93", false},
                    FailureCase{"BadKanjiSecondByte", QR_EM_KANJI, "\x93\x7F", false},
                    FailureCase{"BadKanjiFirstByte", QR_EM_KANJI, "\xA0\x5F", false},
                    FailureCase{"KanjiBeyond13Bits", QR_EM_KANJI, "\xEB\xC0", false},
                    FailureCase{"LoneKanjiByteInAuto", -1, "\x93", true},
                    FailureCase{"EmptyAuto", -1, "", true},
                    FailureCase{"EmptyNumeric", QR_EM_NUMERIC, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineDataStream, AutomaticModeRecordsLastSegmentMode)
{
    auto encoder = makeEncoder(1, QR_ECL_L);
    load(*encoder, "abc1234");
    ASSERT_TRUE(encoder->qrEncodeDataWordA());
    EXPECT_EQ(encoder->FEmodeR, QR_EM_NUMERIC);
    // Reusing the encoder shows that the mode of the previous text is not kept: with no segment
    // written, the record goes back to -1.
    load(*encoder, "");
    ASSERT_TRUE(encoder->qrEncodeDataWordA());
    EXPECT_EQ(encoder->FEmodeR, -1);
}

} // namespace
