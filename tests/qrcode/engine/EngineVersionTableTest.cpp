// The version table against the standard's numbers and its own consistency rules.
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks rules that tie the columns of a row together, so a mistyped number shows up as a
// contradiction even where no literal is listed for it. Block sums must give the row's totals, and
// each capacity must agree with the length computed by the encoder itself.
TEST(EngineVersionTable, EveryVersionAndLevelIsConsistent)
{
    const auto encoder = std::make_unique<EngineTestAccess>();
    for (int v = 1; v <= QR_VER_MAX; ++v) {
        const QR_VERTABLE& ver = encoder->vertable[v];
        SCOPED_TRACE(v);
        EXPECT_EQ(ver.version, v);
        EXPECT_EQ(ver.dimension, 17 + 4 * v);
        // Version 1 has no alignment patterns; after that the coordinate count grows by one every
        // seven versions: 2 / 7 + 2 = 2, 7 / 7 + 2 = 3, 40 / 7 + 2 = 7.
        EXPECT_EQ(ver.aplnum, v == 1 ? 0 : v / 7 + 2);
        // Used coordinates must fill the front of the array and NAV the rest, with no gap between
        // them.
        for (int k = 0; k < QR_APL_MAX; ++k)
            EXPECT_EQ(ver.aploc[k] != NAV, k < ver.aplnum) << k;
        // The last coordinate lies seven modules short of the dimension: version 2 is 25 wide, so
        // it must be 18.
        if (ver.aplnum) {
            EXPECT_EQ(ver.aploc[ver.aplnum - 1], ver.dimension - 7);
        }
        for (int level = 0; level < QR_ECL_MAX; ++level) {
            const QR_ECLEVEL& ecl = ver.ecl[level];
            int data = 0, total = 0;
            // Each kind is a group of equal blocks. For version 40 at L, 19 blocks of 148 words
            // and 6 of 149 give 2812 + 894 = 3706 in total.
            for (int kind = 0; kind < ecl.nrsb; ++kind) {
                data += ecl.rsb[kind].rsbnum * ecl.rsb[kind].datawords;
                total += ecl.rsb[kind].rsbnum * ecl.rsb[kind].totalwords;
            }
            EXPECT_EQ(data, ecl.datawords);
            EXPECT_EQ(total, ver.totalwords);
            // With two kinds, the second has exactly one data word more and the same number of
            // error correction words.
            if (ecl.nrsb == 2) {
                EXPECT_EQ(ecl.rsb[1].datawords, ecl.rsb[0].datawords + 1);
                EXPECT_EQ(ecl.rsb[1].totalwords - ecl.rsb[1].datawords, ecl.rsb[0].totalwords - ecl.rsb[0].datawords);
            }
            // Each capacity is the longest segment that fits, and one more does not.
            encoder->symbolInput.version = v;
            // The length calls below take neither version nor level, so both are set first; the
            // width of the character count field depends on the version.
            encoder->symbolInput.level = level;
            for (int mode = 0; mode < QR_EM_MAX; ++mode) {
                // Capacities count characters but the length call takes bytes, and a Kanji
                // character is two bytes.
                const int perChar = mode == QR_EM_KANJI ? 2 : 1;
                const int cap = ecl.capacity[mode];
                EXPECT_LE(encoder->qrGetEncodedLength(mode, cap * perChar), 8 * ecl.datawords);
                // Version 1 at L has 8 * 19 = 152 bits: 17 bytes need 4 + 8 + 136 = 148 and fit,
                // 18 need 156 and do not.
                EXPECT_GT(encoder->qrGetEncodedLength(mode, (cap + 1) * perChar), 8 * ecl.datawords);
            }
        }
    }
}

// Literal values catch a table that agrees with itself but is wrong. The rows chosen are the two
// ends of the range and a level with two block sizes.
TEST(EngineVersionTable, TellingRowsMatchTheStandard)
{
    const auto encoder = std::make_unique<EngineTestAccess>();
    const auto& v1 = encoder->vertable[1];
    EXPECT_EQ(v1.totalwords, 26);
    EXPECT_EQ(v1.remainedbits, 0);
    const int v1Data[] = {19, 16, 13, 9};
    // Rows are levels L, M, Q, H; columns are numeric, alphanumeric, 8-bit and Kanji.
    const int v1Caps[4][4] = {{41, 25, 17, 10}, {34, 20, 14, 8}, {27, 16, 11, 7}, {17, 10, 7, 4}};
    // These are not simply half the error correction words: L has 26 - 19 = 7 of them but 2 here,
    // and M has 10 but 4. The smallest symbols correct fewer errors than their words would allow.
    const int v1Ecnum[] = {2, 4, 6, 8};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(v1.ecl[level].datawords, v1Data[level]);
        EXPECT_EQ(v1.ecl[level].rsb[0].ecnum, v1Ecnum[level]);
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(v1.ecl[level].capacity[mode], v1Caps[level][mode]);
    }
    EXPECT_EQ(encoder->vertable[2].ecl[QR_ECL_L].rsb[0].ecnum, 4);

    const auto& q5 = encoder->vertable[5].ecl[QR_ECL_Q];
    EXPECT_EQ(q5.nrsb, 2);
    EXPECT_EQ(q5.rsb[0].rsbnum, 2);
    EXPECT_EQ(q5.rsb[0].totalwords, 33);
    EXPECT_EQ(q5.rsb[1].totalwords, 34);

    const auto& v40 = encoder->vertable[40];
    EXPECT_EQ(v40.totalwords, 3706);
    EXPECT_EQ(v40.ecl[QR_ECL_L].rsb[0].rsbnum, 19);
    EXPECT_EQ(v40.ecl[QR_ECL_L].rsb[1].rsbnum, 6);
    EXPECT_EQ(v40.ecl[QR_ECL_H].rsb[0].rsbnum, 20);
    EXPECT_EQ(v40.ecl[QR_ECL_H].rsb[1].rsbnum, 61);
    // The size constants must equal the largest row, so a change to either side has to be matched
    // on the other.
    EXPECT_EQ(v40.ecl[QR_ECL_L].capacity[QR_EM_NUMERIC], QR_SRC_MAX);
    EXPECT_EQ(v40.ecl[QR_ECL_L].datawords, QR_DWD_MAX);
    EXPECT_EQ(v40.ecl[QR_ECL_H].capacity[QR_EM_KANJI], 784);
    EXPECT_EQ(v40.aploc[6], 170);

    // Entry v - 1 belongs to version v. Version 2 has room for 359 bits and 44 words use 352,
    // which leaves 7.
    const int remainder[] = {0, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3,
                             4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0};
    for (int v = 1; v <= QR_VER_MAX; ++v)
        EXPECT_EQ(encoder->vertable[v].remainedbits, remainder[v - 1]) << v;
}

// One call of GetVersion: the level, mode and symbol count it runs under, the byte length passed
// in, and the version expected back.
struct VersionCase {
    int level;
    int modeR;
    int count;
    int len;
    int version;
};

class EngineGetVersion : public testing::TestWithParam<VersionCase> {};

// Data too long for every version still gives 40, the same answer as data that just fits there, so
// the result alone does not tell a caller that the data fits.
TEST_P(EngineGetVersion, PicksSmallestFittingVersionOrForty)
{
    const VersionCase c = GetParam();
    auto encoder = makeEncoder(1, c.level, c.modeR);
    encoder->symbolInput.count = c.count;
    EXPECT_EQ(encoder->GetVersion(c.len), c.version);
}

// At H, 1219 bytes fill version 39 exactly. In the last case a third of 40 bytes would fit version
// 1, which holds 17, but the whole length needs version 3.
INSTANTIATE_TEST_SUITE_P(Cases, EngineGetVersion,
                         testing::Values(VersionCase{QR_ECL_L, -1, 1, 0, 1},       // no data
                                         VersionCase{QR_ECL_L, -1, 1, 26, 2},      // sized as alphanumeric
                                         VersionCase{QR_ECL_H, QR_EM_8BIT, 1, 1219, 39},
                                         VersionCase{QR_ECL_H, QR_EM_8BIT, 1, 1220, 40},
                                         VersionCase{QR_ECL_H, QR_EM_8BIT, 1, 1274, 40}, // fits nowhere
                                         VersionCase{QR_ECL_L, QR_EM_8BIT, 3, 40, 3})); // whole length, not a share

// Mode -1 is counted as alphanumeric, hence 25 for version 1 at L; three symbols give 3 * 25 = 75.
TEST(EngineGetCapacity, UsesLastModeAndCount)
{
    auto encoder = makeEncoder(1, QR_ECL_L);
    EXPECT_EQ(encoder->GetCapacity(), 25);
    encoder->symbolInput.count = 3;
    EXPECT_EQ(encoder->GetCapacity(), 75);
    // Only FEmodeR changes while symbolInput.mode stays -1, which shows where the capacity takes
    // its mode from: 3 * 41 = 123.
    encoder->FEmodeR = QR_EM_NUMERIC;
    EXPECT_EQ(encoder->GetCapacity(), 123);
}

} // namespace

// The strongest level at a version: each level's capacity holds its data and one more
// byte falls to the next level down; segments of digits leave room a single 8-bit
// segment does not.
TEST(EngineStrongestLevel, HighestLevelThatHoldsTheDataAtTheVersion)
{
    // This text is 137 bytes long. As one 8-bit segment it passes the 122 bytes of version 7 at M
    // and needs L; split into segments it fits M.
    const std::string payment = "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE5204000053039865404"
                                "1.905802BR5907ZEZINHO6008CURITIBA62120508RUELA3456304E52F";
    struct Case {
        int version, mode;
        std::string data;
        int level;
    };
    // A level of -1 means that no level at that version holds the data: version 5 ends at 106
    // bytes, at L.
    const Case cases[] = {
        {5, QR_EM_8BIT, std::string(44, 'a'), QR_ECL_H},
        {5, QR_EM_8BIT, std::string(45, 'a'), QR_ECL_Q},
        {5, QR_EM_8BIT, std::string(84, 'a'), QR_ECL_M},
        {5, QR_EM_8BIT, std::string(85, 'a'), QR_ECL_L},
        {5, QR_EM_8BIT, std::string(107, 'a'), -1},
        {1, QR_EM_NUMERIC, std::string(17, '7'), QR_ECL_H},
        {1, QR_EM_NUMERIC, std::string(18, '7'), QR_ECL_Q},
        {7, QR_EM_8BIT, payment, QR_ECL_L},
        {7, -1, payment, QR_ECL_M},
    };
    const auto encoder = std::make_unique<QREncoder>();
    // The search works from the input passed to it, so the encoder's own version and level must be
    // the same afterwards.
    const QRSymbolInput before = encoder->input();
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "version " << each.version << " mode " << each.mode << " length "
                                        << each.data.size());
        QRSymbolInput with;
        with.version = each.version;
        with.mode = each.mode;
        EXPECT_EQ(encoder->strongestLevel(reinterpret_cast<const std::uint8_t*>(each.data.data()),
                                          int(each.data.size()), with),
                  each.level);
    }
    EXPECT_EQ(encoder->input().version, before.version);
    EXPECT_EQ(encoder->input().level, before.level);
}
