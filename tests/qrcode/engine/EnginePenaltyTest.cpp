// Mask penalty: the bit-parallel evaluator against a plain module-by-module
// evaluation of the four rules, and the rules' own edge cases.
#include "tests/qrcode/engine/EngineTestSupport.h"
#include "qrcode/engine/QRPenalty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The rules written out module by module.
int referencePenalty(const EngineTestAccess& e)
{
    const int n = e.dimension();
    // Swapping the indices lets the same loops score rows and columns.
    auto dark = [&](bool byRow, int line, int k) { return byRow ? e.isBlack(line, k) : e.isBlack(k, line); };
    int score = 0;
    for (bool byRow : {true, false})
        for (int line = 0; line < n; ++line) {
            // Starting at 0 makes the first module fall into the else branch without scoring and
            // open a run of 1.
            int run = 0;
            for (int k = 0; k < n; ++k) {
                if (k > 0 && dark(byRow, line, k) == dark(byRow, line, k - 1)) {
                    ++run;
                } else {
                    if (run >= 5)
                        score += 3 + (run - 5);
                    run = 1;
                }
            }
            // A run that reaches the edge meets no colour change, so it has to be scored after the
            // loop. Seven equal modules give 3 + 2 = 5.
            if (run >= 5)
                score += 3 + (run - 5);
            static constexpr bool finder[7] = {true, false, true, true, true, false, true};
            for (int p = 0; p <= n - 7; ++p) {
                // The seven modules count only when a light module or the edge lies on both sides.
                // The position tests come first so that dark is never asked for a module outside
                // the line.
                bool match = (p == 0 || !dark(byRow, line, p - 1)) && (p + 7 == n || !dark(byRow, line, p + 7));
                for (int k = 0; k < 7; ++k)
                    match = match && dark(byRow, line, p + k) == finder[k];
                score += match ? 40 : 0;
            }
        }
    int darkCount = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            darkCount += e.isBlack(i, j);
            // Squares may overlap, so a 3 x 3 area of one colour holds four of them and costs 12.
            if (i < n - 1 && j < n - 1 && e.isBlack(i, j) == e.isBlack(i, j + 1) &&
                e.isBlack(i, j) == e.isBlack(i + 1, j) && e.isBlack(i, j) == e.isBlack(i + 1, j + 1))
                score += 3;
        }
    // Integer division rounds down here and again in the division by 5: 45 percent gives one step
    // of 10 points, 54 percent none.
    const int percent = darkCount * 100 / (n * n);
    return score + 10 * (std::abs(percent - 50) / 5);
}

std::string randomBytes(std::mt19937& rng, int len)
{
    std::string s(static_cast<std::size_t>(len), '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Per version: every mask scored both ways, and automatic selection takes the
// lowest reference score, the lower mask on a tie.
TEST(EnginePenalty, MatchesReferenceOnEveryVersionAndMask)
{
    std::mt19937 rng(18004);
    for (int v = 1; v <= QR_VER_MAX; ++v) {
        const int level = v % QR_ECL_MAX;
        auto encoder = makeEncoder(v, level, QR_EM_8BIT);
        const int capacity = encoder->vertable[v].ecl[level].capacity[QR_EM_8BIT];
        load(*encoder, randomBytes(rng, static_cast<int>(rng() % (capacity + 1))));
        ASSERT_TRUE(encoder->qrEncodeSymbol());
        // Kept before the loop below applies other masks to the same encoder.
        const int chosen = encoder->FMasktypeR;
        // Masks are scored before format and version information are written.
        encoder->qrFillFunctionPattern();
        encoder->qrFillCodeWord();

        int best = -1, bestScore = 0;
        // The codewords are placed once and each mask is set in turn, so qrSetMaskPattern must
        // replace the previous mask, not add to it.
        for (int mask = 0; mask < QR_MPT_MAX; ++mask) {
            encoder->qrSetMaskPattern(mask);
            const int reference = referencePenalty(*encoder);
            ASSERT_EQ(encoder->qrEvaluateMaskPattern(), reference) << "version " << v << " mask " << mask;
            // The strict comparison keeps the earlier mask when two scores are equal.
            if (best < 0 || reference < bestScore) {
                best = mask;
                bestScore = reference;
            }
        }
        EXPECT_EQ(chosen, best) << "version " << v;
    }
}

// Random module patterns reach run, block and proportion cases a QR symbol rarely shows.
TEST(EnginePenalty, MatchesReferenceOnRandomMatrices)
{
    std::mt19937 rng(7);
    auto encoder = makeEncoder(1, QR_ECL_L);
    for (int trial = 0; trial < 60; ++trial) {
        // Changing the version is enough to resize the matrix: the trials run through versions 1
        // to 8, sides 21 to 49. No data is loaded, since the evaluator works on the modules alone.
        encoder->symbolInput.version = 1 + trial % 8;
        const int n = encoder->dimension();
        // The dark share in percent, drawn anew for each trial, from entirely light at 0 to almost
        // entirely dark at 99.
        const unsigned threshold = rng() % 100;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                encoder->symbol[i][j] = (rng() % 100 < threshold) ? QR_MM_BLACK : 0;
        ASSERT_EQ(encoder->qrEvaluateMaskPattern(), referencePenalty(*encoder)) << trial;
    }
}

// Module k becomes bit k; modules marked 0 and those past the end of the text stay unset.
QRBitLine lineOf(const char* modules)
{
    QRBitLine line;
    for (int k = 0; modules[k]; ++k)
        if (modules[k] == '1')
            line.set(k);
    return line;
}

struct LineCase {
    const char* modules;
    // Both expected values are penalty points, not numbers of matches.
    int runs;
    int finderLike;
};

class EnginePenaltyLine : public testing::TestWithParam<LineCase> {};

TEST_P(EnginePenaltyLine, ScoresRunsAndFinderLikePatterns)
{
    const LineCase c = GetParam();
    const QRBitLine line = lineOf(c.modules);
    const int n = static_cast<int>(std::char_traits<char>::length(c.modules));
    EXPECT_EQ(qrpenalty::runs(line, n), c.runs);
    // Takes no length, unlike runs. A pattern ending at the right edge scores because the bits
    // after the line are unset and read as light, whereas runs needs n so as not to count those
    // bits as a light run.
    EXPECT_EQ(qrpenalty::finderLike(line), c.finderLike);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EnginePenaltyLine,
    testing::Values(LineCase{"101110101010101010101", 0, 40},  // at the left edge, light after
                    LineCase{"110111010101010101010", 0, 0},   // dark directly before
                    LineCase{"010111011010101010101", 0, 0},   // dark directly after
                    LineCase{"010101010101001011101", 0, 40},  // ends at the right edge
                    LineCase{"000000000000000000000", 19, 0},  // one colour: 3 + (21 - 5)
                    LineCase{"111110000010101111111", 3 + 3 + 5, 0}));

// Each group of 8 holds one pattern and a light module, so patterns start at 0, 8, 16 and so on.
// The one at 64 finds its light neighbour at module 63, on the other side of a 64-bit boundary.
// The longest run is three, hence no points for runs.
TEST(EnginePenalty, FinderLikePatternsAcrossWordBoundaries)
{
    std::string modules;
    for (int k = 0; k < 22; ++k)
        modules += "10111010";
    modules += "0"; // 177 modules
    EXPECT_EQ(qrpenalty::finderLike(lineOf(modules.c_str())), 22 * 40);
    EXPECT_EQ(qrpenalty::runs(lineOf(modules.c_str()), 177), 0);
}

TEST(EnginePenalty, DarkProportionTruncatesThePercentage)
{
    // 21 x 21 = 441 modules.
    EXPECT_EQ(qrpenalty::darkProportion(221, 21), 0);  // 50.1 %
    EXPECT_EQ(qrpenalty::darkProportion(198, 21), 10); // 44.9 %
    // Without truncation 45.6 percent would be 4.4 away from 50 and cost nothing; cut to 45 it is
    // 5 away and costs 10.
    EXPECT_EQ(qrpenalty::darkProportion(201, 21), 10); // 45.6 %: truncated to 45, one step more
    EXPECT_EQ(qrpenalty::darkProportion(172, 21), 20); // 39.0 %
    EXPECT_EQ(qrpenalty::darkProportion(441, 21), 100);
}

TEST(EnginePenalty, BlocksCountOverlappingSquares)
{
    // Four columns give three neighbouring pairs. Here the pairs at 0 and 1 are uniform, 2 * 3
    // points, while the pair at 2 mixes colours.
    EXPECT_EQ(qrpenalty::blocks(lineOf("1110"), lineOf("1110"), 4), 6);
    EXPECT_EQ(qrpenalty::blocks(lineOf("0000"), lineOf("0000"), 4), 9);
    EXPECT_EQ(qrpenalty::blocks(lineOf("1010"), lineOf("0101"), 4), 0);
}

// Mask selection takes the columns from the rows by bit-matrix transposition, which
// works in 64 x 64 blocks: sizes within one block, at its edge and across three.
TEST(EnginePenalty, ColumnsAreTheRowsTransposed)
{
    std::mt19937_64 rng(64);
    // At 65 a single row and column spill into a second block; 177 fills two blocks and part of a
    // third.
    for (int n : {21, 64, 65, 177}) {
        std::vector<QRBitLine> rows(static_cast<std::size_t>(n)), cols(static_cast<std::size_t>(n));
        for (QRBitLine& row : rows)
            for (int j = 0; j < n; ++j)
                row.setIf(j, rng() & 1);
        transposeLines(rows.data(), cols.data(), n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(cols[static_cast<std::size_t>(j)].test(i), rows[static_cast<std::size_t>(i)].test(j))
                    << "n " << n << " row " << i << " column " << j;
    }
}

} // namespace
