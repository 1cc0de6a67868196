// dovrel-cli qr --matrix: the engine's module matrix printed as rows of 0 and 1,
// read back by ZXing-cpp.
#include "tests/support/CliRun.h"
#include "tests/support/PrintTo.h"
#include "tests/support/QrDecode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Asks the qr command for the bare module matrix and proves that it is a real symbol by decoding
// it. runMatrix feeds the data in and splits the output into rows, and decodeModules reads those
// rows through a callback. The decoded bytes and error correction level must then match the case.
// A second set of cases checks that data which does not fit, or does not suit the mode, prints no
// rows and gives a reason.
struct MatrixRun {
    int exitCode = -1;
    std::vector<std::string> rows;
    std::string err;
};

// input goes to standard input: arguments cannot carry bytes that are not UTF-8.
MatrixRun runMatrix(const QStringList& args, const std::string& input = {})
{
    const CliRun cli = runDovrelCli(QStringList{"qr", "--matrix"} + args, QByteArray::fromStdString(input));
    MatrixRun run;
    run.exitCode = cli.exitCode;
    // Skipping empty lines keeps the final line break from counting as a row, and leaves rows
    // empty when nothing was printed.
    for (const QByteArray& line : cli.out.split('\n'))
        if (!line.isEmpty())
            run.rows.push_back(line.toStdString());
    run.err = cli.err.toStdString();
    return run;
}

struct MatrixCase {
    const char* name;
    QStringList args;
    std::string text;
    // Modules per side without a quiet zone, 17 + 4 x version: 21 for version 1, 25 for version 2
    // and 45 for version 7.
    int dimension;
    std::string ecLevel;
};

class CliMatrix : public testing::TestWithParam<MatrixCase> {};

TEST_P(CliMatrix, PrintsASymbolThatDecodes)
{
    const MatrixCase& c = GetParam();
    const MatrixRun run = runMatrix(c.args, c.text);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(static_cast<int>(run.rows.size()), c.dimension);
    for (const std::string& row : run.rows)
        ASSERT_EQ(row.find_first_not_of("01"), std::string::npos) << row;
    const auto found = decodeModules(c.dimension, [&](int row, int column) {
        // The row count was asserted above, and at() throws on a row that is too short instead of
        // reading past its end.
        return run.rows[static_cast<std::size_t>(row)].at(static_cast<std::size_t>(column)) == '1';
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, c.text);
    EXPECT_EQ(found[0].ecLevel, c.ecLevel);
}

// The lambda names each test after its case, so names must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMatrix,
    testing::Values(
        // Sized as alphanumeric (25 fit 1-L), but 20 bytes need version 2: the choice goes up.
        MatrixCase{"AutomaticVersionGrowsUntilItFits", {}, "abcdefghijklmnopqrst", 25, "L"},
        MatrixCase{"FixedVersionLevelModeAndMask",
                   {"--version", "7", "--level", "H", "--mode", "alnum", "--mask", "5"},
                   "PIX 123",
                   45,
                   "H"},
        MatrixCase{"KanjiMode", {"--mode", "kanji", "--level", "Q"}, "\x93\x5F\xE4\xAA", 21, "Q"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    QStringList args;
    std::string message;
};

class CliMatrixRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(CliMatrixRefusal, SaysWhyNothingWasPrinted)
{
    const MatrixRun run = runMatrix(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.rows.empty());
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The first two texts are just over the limit: 18 lower-case letters need byte mode, where 1-L
// holds 17 bytes, and 1300 exceed the 1273 bytes of 40-H. In the third, the letter a has no place
// in numeric mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMatrixRefusal,
    testing::Values(RefusalCase{"TooLongForTheVersion",
                                {"--text", "abcdefghijklmnopqr", "--version", "1"},
                                "os dados não cabem na versão 1 no nível L"},
                    RefusalCase{"TooLongForAnyVersion",
                                {"--text", QString(1300, u'a'), "--level", "H"},
                                "os dados não cabem em nenhuma versão no nível H"},
                    RefusalCase{"ByteTheModeCannotCarry",
                                {"--text", "12a", "--mode", "numeric"},
                                "os dados têm bytes que o modo numeric não comporta"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
