// Function patterns, codeword placement, format and version information.
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Tests where the engine puts things in the module matrix. Function patterns are drawn first,
// since they mark the modules that the codeword path must avoid; the path, the format words and
// the version words are then read back from the matrix or followed step by step. Coordinates are
// row first, then column, throughout. Whole symbols from a reused encoder are also compared with
// those from new ones.
int wrap(int p, int n)
{
    return (p + n) % n;
}

class EngineEveryVersion : public testing::TestWithParam<int> {};

TEST_P(EngineEveryVersion, PlacementFillsEveryFreeModuleOnce)
{
    const int v = GetParam();
    auto encoder = makeEncoder(v, QR_ECL_L);
    encoder->qrFillFunctionPattern();
    const QR_VERTABLE& ver = encoder->vertable[v];
    const int n = ver.dimension;

    int free = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            free += !encoder->isFunc(i, j);
    // Version 1 has 208 free modules, exactly 26 codewords; version 2 has 359, which is 44
    // codewords and 7 remainder bits.
    EXPECT_EQ(free, 8 * ver.totalwords + ver.remainedbits);

    std::set<std::pair<int, int>> visited;
    encoder->qrInitPosition();
    // Walks the codeword bits and leaves out the remainder. The position is read before each step
    // because qrInitPosition already stands on the first module.
    for (int bit = 0; bit < 8 * ver.totalwords; ++bit) {
        const std::pair<int, int> at{encoder->ypos, encoder->xpos};
        ASSERT_FALSE(encoder->isFunc(at.first, at.second)) << bit;
        // No data column pair may include the vertical timing column, not even at its unmarked
        // rows.
        ASSERT_NE(at.second, QR_DIM_TIMING);
        ASSERT_TRUE(visited.insert(at).second) << "revisited at bit " << bit;
        encoder->qrNextPosition();
    }
    // Each visit was new and on a free module, so what is left over must be the remainder bits.
    EXPECT_EQ(free - static_cast<int>(visited.size()), ver.remainedbits);
    EXPECT_TRUE(visited.count({n - 1, n - 1}) && visited.count({n - 1, n - 2}) && visited.count({n - 2, n - 1}));

    // Alignment patterns: every coordinate pair except the three inside finders.
    int patterns = 0;
    for (int a = 0; a < ver.aplnum; ++a)
        for (int b = 0; b < ver.aplnum; ++b) {
            const int r = ver.aploc[a], c = ver.aploc[b];
            bool ring = true;
            // k runs along the four sides of the 5 x 5 outline at once. At the three finder
            // corners the light separator breaks the outline, so those coordinate pairs do not
            // count.
            for (int k = -2; k <= 2; ++k)
                ring = ring && encoder->isBlack(r - 2, c + k) && encoder->isBlack(r + 2, c + k) &&
                       encoder->isBlack(r + k, c - 2) && encoder->isBlack(r + k, c + 2);
            patterns += ring && encoder->isBlack(r, c) && !encoder->isBlack(r - 1, c) && !encoder->isBlack(r, c + 1);
        }
    // With 2 coordinates there is 4 - 3 = 1 pattern, with 7 there are 46; version 1 has none.
    EXPECT_EQ(patterns, ver.aplnum < 2 ? 0 : ver.aplnum * ver.aplnum - 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, EngineEveryVersion, testing::Range(1, QR_VER_MAX + 1));

TEST(EngineMatrix, PathStartsAtBottomRightAndSkipsTimingColumn)
{
    auto encoder = makeEncoder(1, QR_ECL_L);
    encoder->qrFillFunctionPattern();
    encoder->qrInitPosition();
    std::vector<std::pair<int, int>> path;
    // 208 bits are all 26 codewords of version 1. The first column pair has 12 free rows, 20 up to
    // 9, so it ends at index 23.
    for (int bit = 0; bit < 208; ++bit) {
        path.emplace_back(encoder->ypos, encoder->xpos);
        encoder->qrNextPosition();
    }
    EXPECT_EQ(path[0], std::make_pair(20, 20));
    EXPECT_EQ(path[1], std::make_pair(20, 19));
    EXPECT_EQ(path[2], std::make_pair(19, 20));
    // Up the first pair to row 9, then down the next pair from row 9.
    EXPECT_EQ(path[23], std::make_pair(9, 19));
    EXPECT_EQ(path[24], std::make_pair(9, 18));
    // The pair after (8, 7) is (5, 4): module (9, 7) then (9, 5).
    const auto after = std::find(path.begin(), path.end(), std::make_pair(9, 7));
    ASSERT_NE(after, path.end());
    EXPECT_EQ(*(after + 1), std::make_pair(9, 5));
}

// One encoder reused across versions, as the picture component does on repaint,
// gives the same symbols as a fresh encoder for each.
TEST(EngineMatrix, ReusedEncoderFollowsVersionChanges)
{
    auto reused = makeEncoder(1, QR_ECL_M, QR_EM_8BIT);
    // The order goes up and down on purpose: after 7 and 40, a return to version 1 or 2 would show
    // version information or modules left over from the larger symbol.
    for (int v : {7, 1, 7, 40, 2, 1}) {
        auto fresh = makeEncoder(v, QR_ECL_M, QR_EM_8BIT);
        reused->symbolInput.version = v;
        // The text depends on the version, 3 bytes at version 1 and 120 at version 40, so a
        // leftover from the previous round cannot match by chance.
        const std::string data(static_cast<std::size_t>(v * 3), static_cast<char>('a' + v));
        load(*reused, data);
        load(*fresh, data);
        ASSERT_TRUE(reused->qrEncodeSymbol());
        ASSERT_TRUE(fresh->qrEncodeSymbol());
        EXPECT_EQ(reused->FMasktypeR, fresh->FMasktypeR) << v;
        const int n = fresh->dimension();
        int differing = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                differing += reused->symbol[i][j] != fresh->symbol[i][j];
        EXPECT_EQ(differing, 0) << v;
    }
}

std::uint32_t readFormat(const EngineTestAccess& encoder, int copy)
{
    const int n = encoder.dimension();
    std::uint32_t word = 0;
    for (int j = 0; j < QR_FIN_MAX; ++j) {
        // Table entries may be negative and then count from the far edge, which wrap resolves: -1
        // in a symbol of 21 becomes 20. Entry j holds bit j, lowest bit first.
        const COORD& pos = EngineTestAccess::fmtinfopos[copy][j];
        word |= static_cast<std::uint32_t>(encoder.isBlack(wrap(pos.ypos, n), wrap(pos.xpos, n))) << j;
    }
    return word;
}

struct FormatCase {
    int level, mask;
    // The word as drawn, after the XOR with 0x5412. Level M with mask 0 has all-zero data and
    // check bits, so its word is that constant itself.
    std::uint32_t word;
};

class EngineFormatInfo : public testing::TestWithParam<FormatCase> {};

TEST_P(EngineFormatInfo, WritesBothCopiesAndTheDarkModule)
{
    const FormatCase c = GetParam();
    auto encoder = makeEncoder(3, c.level, -1, c.mask);
    encoder->qrFillFunctionPattern();
    encoder->qrFillFormatInfo();
    EXPECT_EQ(readFormat(*encoder, 0), c.word);
    EXPECT_EQ(readFormat(*encoder, 1), c.word);
    // The dark module sits outside the 15 format bits, so it needs its own check: row 21 of 29 at
    // version 3.
    EXPECT_TRUE(encoder->isBlack(encoder->dimension() - 8, 8));
}

INSTANTIATE_TEST_SUITE_P(Words, EngineFormatInfo,
                         testing::Values(FormatCase{QR_ECL_L, 0, 0x77C4}, FormatCase{QR_ECL_M, 0, 0x5412},
                                         FormatCase{QR_ECL_Q, 0, 0x355F}, FormatCase{QR_ECL_H, 0, 0x1689},
                                         FormatCase{QR_ECL_M, 5, 0x40CE}, FormatCase{QR_ECL_L, 7, 0x6976}));

TEST(EngineVersionInfo, WordsAreTheBchCodeOfTheVersion)
{
    for (int v = 0; v <= QR_VER_MAX; ++v) {
        if (v < 7) {
            // Versions below 7 carry no version information; the table marks them, and the unused
            // index 0, with -1.
            EXPECT_EQ(EngineTestAccess::verinfo[v], -1);
            continue;
        }
        // Long division by the degree-12 generator: a set bit from 17 down to 12 is cancelled by
        // the shifted generator, leaving 12 check bits. For version 7, 0x7000 XOR 0x7C94 leaves
        // 0xC94, and the full word is 0x07C94.
        std::uint32_t rem = static_cast<std::uint32_t>(v) << 12;
        for (int bit = 17; bit >= 12; --bit)
            if ((rem >> bit) & 1)
                rem ^= 0x1F25u << (bit - 12);
        EXPECT_EQ(EngineTestAccess::verinfo[v], static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 12) | rem)) << v;
    }
}

TEST(EngineVersionInfo, FillsBothBlocksFromVersionSeven)
{
    for (int v : {6, 7, 40}) {
        auto encoder = makeEncoder(v, QR_ECL_L, -1, 0);
        encoder->qrFillFunctionPattern();
        encoder->qrFillFormatInfo();
        const int n = encoder->dimension();
        std::uint32_t lower = 0, upper = 0;
        for (int j = 0; j < QR_VIN_MAX; ++j) {
            // Bit j lies at row n - 11 + j % 3, column j / 3 in the lower left block, and with the
            // two swapped in the upper right one. No codewords are placed here, so at version 6
            // these modules are free and light and both words read as 0.
            EXPECT_EQ(encoder->isFunc(n - 11 + j % 3, j / 3), v >= 7);
            lower |= static_cast<std::uint32_t>(encoder->isBlack(n - 11 + j % 3, j / 3)) << j;
            upper |= static_cast<std::uint32_t>(encoder->isBlack(j / 3, n - 11 + j % 3)) << j;
        }
        const std::uint32_t expected = v == 6 ? 0 : v == 7 ? 0x07C94 : 0x28C69;
        EXPECT_EQ(lower, expected) << v;
        EXPECT_EQ(upper, expected) << v;
    }
}

} // namespace
