// Whole symbols module for module against qrcodegen, an independent encoder: with
// the mask fixed, every part the standard defines must agree exactly (segment bits,
// terminator and pad codewords, Reed-Solomon blocks and interleaving, placement and
// remainder bits, masking, format and version information).
#include "tests/qrcode/engine/EngineTestSupport.h"

#include <qrcodegen/qrcodegen.hpp>

#include <gtest/gtest.h>

#include <random>

namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// Builds the same symbol with two encoders and counts the modules that differ. For one version,
// the test runs each level with numeric, alphanumeric and byte data, passing the same text,
// version, level and mask to both sides. A single engine object serves all these rounds, so its
// settings are rewritten before each load and encode.
constexpr char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
// Indexed by the engine's level number, so the order must match that of the QR_ECL values.
constexpr QrCode::Ecc kEcc[QR_ECL_MAX] = {QrCode::Ecc::LOW, QrCode::Ecc::MEDIUM, QrCode::Ecc::QUARTILE,
                                          QrCode::Ecc::HIGH};

// Modes other than numeric and alphanumeric get arbitrary bytes, zero included.
std::string sample(int mode, int len, std::mt19937& rng)
{
    std::string s(static_cast<std::size_t>(len), '\0');
    for (char& c : s)
        c = mode == QR_EM_NUMERIC ? static_cast<char>('0' + rng() % 10)
            : mode == QR_EM_ALNUM ? kAlnum[rng() % 45]
                                  : static_cast<char>(rng() & 0xFF);
    return s;
}

QrSegment segmentOf(int mode, const std::string& s)
{
    if (mode == QR_EM_NUMERIC)
        return QrSegment::makeNumeric(s.c_str());
    if (mode == QR_EM_ALNUM)
        return QrSegment::makeAlphanumeric(s.c_str());
    // Byte data is passed by range because it may hold zero bytes, where a C string would end
    // early. The two text modes above contain none.
    return QrSegment::makeBytes(std::vector<std::uint8_t>(s.begin(), s.end()));
}

class EngineMatrixOracle : public testing::TestWithParam<int> {};

TEST_P(EngineMatrixOracle, EqualsAnIndependentEncoderForFixedMasks)
{
    const int v = GetParam();
    std::mt19937 rng(static_cast<unsigned>(v) * 7919u);
    auto encoder = makeEncoder(v, QR_ECL_L);
    for (int level = 0; level < QR_ECL_MAX; ++level)
        for (int mode : {QR_EM_NUMERIC, QR_EM_ALNUM, QR_EM_8BIT}) {
            // Each level moves the mask on by 3, so with eight masks the four levels of a mode get
            // four different ones, offset by 0, 3, 6 and 1.
            const int mask = (v + 3 * level + mode) % QR_MPT_MAX;
            encoder->symbolInput.level = level;
            // Mode and mask are each held in two members. Both are set, because the encoder was
            // built once with other settings.
            encoder->symbolInput.mode = encoder->FEmodeR = mode;
            encoder->symbolInput.mask = encoder->FMasktypeR = mask;
            // Full capacity (terminator cut short) on odd versions, any length on even ones.
            const int capacity = encoder->vertable[v].ecl[level].capacity[mode];
            // The + 1 lets the random length reach the full capacity as well as zero.
            const std::string data = sample(mode, v % 2 ? capacity : static_cast<int>(rng() % (capacity + 1)), rng);
            load(*encoder, data);
            SCOPED_TRACE(testing::Message() << "level " << level << " mode " << mode << " mask " << mask << " length "
                                            << data.size());
            ASSERT_TRUE(encoder->qrEncodeSymbol());

            // Passing v as both minimum and maximum pins the version. The final false turns off
            // the library's raising of the level when the data leaves room, which would change the
            // correction codewords and the format bits.
            const QrCode oracle = QrCode::encodeSegments({segmentOf(mode, data)}, kEcc[level], v, v, mask, false);
            const int n = encoder->dimension();
            ASSERT_EQ(oracle.getSize(), n);
            int differing = 0;
            // getModule takes column before row, isBlack row before column; the swapped arguments
            // are intended. Counting the differences gives one failure message per symbol instead
            // of one per module.
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    differing += oracle.getModule(j, i) != encoder->isBlack(i, j);
            EXPECT_EQ(differing, 0);
        }
}

INSTANTIATE_TEST_SUITE_P(Versions, EngineMatrixOracle, testing::Range(1, QR_VER_MAX + 1));

} // namespace
