// Error-correction codewords and the interleaved codeword sequence.
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Checks the arithmetic tables, the correction codewords computed from them and the order in which
// blocks are merged. The engine works in three steps over shared buffers: dataword is filled
// first, qrComputeECWord derives ecword from it, and qrMakeCodeWord interleaves both into
// codeword. Some tests write the buffers by hand to try one step alone, so those must not run the
// data encoding first.
TEST(EngineReedSolomon, FieldAndGeneratorTables)
{
    EXPECT_EQ(EngineTestAccess::exp2fac[0], 1);
    // The first power that needs reduction: 0x100 XOR 0x11D leaves 0x1D. Powers repeat after 255
    // steps, so entry 255 is 1 again.
    EXPECT_EQ(EngineTestAccess::exp2fac[8], 0x1D);
    EXPECT_EQ(EngineTestAccess::exp2fac[255], 1);
    // Starts at 1 because zero is not a power of the generator element and has no logarithm.
    for (int x = 1; x < 256; ++x)
        EXPECT_EQ(EngineTestAccess::exp2fac[EngineTestAccess::fac2exp[x]], x);
    // Generator coefficients are stored as exponents, without the leading 1. The last one is the
    // sum of the roots' exponents, 0 + 1 + ... + 6 = 21 here and 45 for degree 10; the rest of the
    // row is zero.
    EXPECT_THAT(std::vector<int>(EngineTestAccess::gftable[7].begin(), EngineTestAccess::gftable[7].begin() + 8),
                ElementsAre(87, 229, 146, 149, 238, 102, 21, 0));
    EXPECT_THAT(std::vector<int>(EngineTestAccess::gftable[10].begin(), EngineTestAccess::gftable[10].begin() + 10),
                ElementsAre(251, 67, 46, 61, 118, 70, 64, 94, 32, 45));
    // Sample degrees that have no generator in the table; their rows must be zero throughout.
    for (int e : {1, 8, 9, 11, 19, 21, 67})
        for (int j = 0; j < QR_RSW_MAX; ++j)
            EXPECT_EQ(EngineTestAccess::gftable[e][j], 0) << e;
}

TEST(EngineReedSolomon, StandardExampleAtOneM)
{
    auto encoder = makeEncoder(1, QR_ECL_M, QR_EM_NUMERIC);
    load(*encoder, "01234567");
    // Fills dataword, which the correction step reads, so the order of these calls matters. 1-M
    // then has 16 data and 10 correction codewords, 26 in all.
    ASSERT_TRUE(encoder->qrEncodeDataWordM());
    encoder->qrComputeECWord();
    EXPECT_THAT(std::vector<int>(encoder->ecword, encoder->ecword + 10),
                ElementsAre(0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55));
    // One block: data then error correction, unchanged.
    encoder->qrMakeCodeWord();
    std::vector<std::uint8_t> expected = datawords(*encoder);
    expected.insert(expected.end(), encoder->ecword, encoder->ecword + 10);
    EXPECT_THAT(std::vector<std::uint8_t>(encoder->codeword, encoder->codeword + 26), ElementsAreArray(expected));
}

TEST(EngineReedSolomon, ZeroDataGivesZeroCorrection)
{
    auto encoder = makeEncoder(40, QR_ECL_H);
    std::memset(encoder->dataword, 0, sizeof encoder->dataword);
    // The fill makes a skipped byte visible: each one up to QR_ECW_MAX must be written by the
    // call, as zero data leaves a zero remainder.
    std::memset(encoder->ecword, 0xFF, sizeof encoder->ecword);
    encoder->qrComputeECWord();
    for (int i = 0; i < QR_ECW_MAX; ++i)
        ASSERT_EQ(encoder->ecword[i], 0) << i;
}

// 5-Q: blocks 2 x (33, 15) and 2 x (34, 16). Tag each data byte with its block and
// index, and each correction byte likewise, to read the interleaving order.
TEST(EngineReedSolomon, InterleavesBlocksOfTwoKinds)
{
    auto encoder = makeEncoder(5, QR_ECL_Q);
    const int dataLen[] = {15, 15, 16, 16};
    std::vector<int> dataTag, ecTag;
    for (int b = 0, pos = 0; b < 4; ++b)
        for (int i = 0; i < dataLen[b]; ++i, ++pos) {
            // An index is at most 15, so b * 16 + i names block and index without overlap. Blocks
            // lie one after another in dataword, and likewise in ecword at 18 bytes each.
            encoder->dataword[pos] = static_cast<std::uint8_t>(b * 16 + i);
            dataTag.push_back(b * 16 + i);
        }
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 18; ++i)
            encoder->ecword[b * 18 + i] = static_cast<std::uint8_t>(b * 18 + i);
    encoder->qrMakeCodeWord();

    std::vector<int> expected;
    // Takes one byte from each block per round. Fifteen full rounds give 60 bytes; in the last
    // round the two short blocks are skipped and the long ones add two more.
    for (int i = 0; i < 16; ++i)
        for (int b = 0; b < 4; ++b)
            if (i < dataLen[b])
                expected.push_back(b * 16 + i);
    for (int i = 0; i < 18; ++i)
        for (int b = 0; b < 4; ++b)
            expected.push_back(b * 18 + i);
    // 62 data bytes and 4 * 18 = 72 correction bytes.
    ASSERT_EQ(expected.size(), 134u);
    EXPECT_THAT(std::vector<int>(encoder->codeword, encoder->codeword + 134), ElementsAreArray(expected));
    EXPECT_EQ(encoder->codeword[60], 2 * 16 + 15); // D3[15]
    EXPECT_EQ(encoder->codeword[61], 3 * 16 + 15); // D4[15]
}

} // namespace
