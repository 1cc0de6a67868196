// dovrel-cli qr picture output, run as a user would: files read back and decoded by ZXing-cpp.
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/FullDisk.h"
#include "tests/support/CliRun.h"
#include "tests/support/PrintTo.h"
#include "tests/support/QrDecodeImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the qr command and checks the pictures it makes by reading them back. Images are decoded
// directly, while SVG paths and printed block characters are first turned into ModuleRows, which
// decodeRows paints as an image for the same decoder. Most tests start the program through runQr;
// those that need a memory or file size limit, or data on standard input under one, use
// runQrUnder. The later tests check that refused or failed runs leave no new or damaged file
// behind.
CliRun runQr(const QStringList& args)
{
    return runDovrelCli(QStringList{"qr"} + args);
}

// dovrel-cli qr run by a shell that first sets limits ("ulimit -v 1000"); without limits, directly.
CliRun runQrUnder(const QString& limits, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    // In the shell command, $0 receives the program path and the quoted "$@" the arguments, so
    // spaces in them survive. The && keeps the program from running without its limit, and exec
    // puts it in the shell's place, so the exit status seen is its own.
    if (limits.isEmpty())
        process.start(DOVREL_CLI_PATH, QStringList{"qr"} + args);
    else
        process.start("/bin/sh", QStringList{"-c", limits + " && exec \"$0\" qr \"$@\"", DOVREL_CLI_PATH} + args);
    process.write(input);
    // Closing the channel marks the end of input, which a program reading to the end would
    // otherwise wait for.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A run ended by a signal has no useful exit code, so it becomes -1, which no test expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

using ModuleRows = std::vector<std::string>;  // '1' dark, '0' light, quiet zone included

// Paints one pixel per module, then enlarges it three times for the decoder; the default scaling
// does not smooth, so edges stay sharp. There must be at least one row, and none may be shorter
// than the first.
std::vector<DecodedQr> decodeRows(const ModuleRows& rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x] == '1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return decodeImage(image.scaled(image.size() * 3));
}

// Rasterises the SVG's dark path ("Mx,yhWv1h-Wz" runs) in module units.
ModuleRows svgModules(const QByteArray& svg, int width, int height)
{
    ModuleRows rows(height, std::string(width, '0'));
    // The \3 demands that a run goes back as far as it went out. M4,4h7v1h-7z, for example,
    // darkens columns 4 to 10 of row 4. Anything of another shape is skipped and stays light.
    static const QRegularExpression run(R"(M(\d+),(\d+)h(\d+)v1h-\3z)");
    const QString path = QRegularExpression(R"re(<path[^>]* d="([^"]*)")re").match(QString::fromUtf8(svg)).captured(1);
    for (const auto& m : run.globalMatch(path)) {
        const int x = m.captured(1).toInt();
        const int y = m.captured(2).toInt();
        // Nothing checks bounds here, so width and height must cover the whole drawing, quiet zone
        // included.
        std::fill_n(rows[y].begin() + x, m.captured(3).toInt(), '1');
    }
    return rows;
}

// Samples only the top left pixel of each pxmag square, and counts it as dark only on an exact
// colour match. A 148-pixel image at pxmag 4 gives 37 rows.
ModuleRows imageModules(const QImage& image, int pxmag, QRgb dark)
{
    ModuleRows rows(image.height() / pxmag, std::string(image.width() / pxmag, '0'));
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[y].size()); ++x)
            rows[y][x] = image.pixel(x * pxmag, y * pxmag) == dark ? '1' : '0';
    return rows;
}

// Uses only digits, capitals, the point and the plus sign, all of which QR's alphanumeric mode can
// carry. A lower-case letter would need byte mode and could change the version and sizes expected
// below.
const QByteArray kText = "00020126360014BR.GOV.BCB.PIX0114+5561999999999520400005303986";

struct RasterCase {
    QString file;
    QStringList options;
    QRgb dark;
    QRgb light;
    // Pixels per side: 37 modules times --pxmag, which is 3 when the option is not given.
    int side;
};

class RasterOutput : public testing::TestWithParam<RasterCase> {};

TEST_P(RasterOutput, WritesAPictureThatDecodes)
{
    const RasterCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(c.file);
    const CliRun run = runQr(QStringList{"--text", kText, "--out", path} + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(c.side, c.side));
    // The corner lies in the quiet zone, so it must have the background colour.
    EXPECT_EQ(image.pixel(0, 0), c.light);
    const auto found = decodeImage(image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, kText.toStdString());
    // Only the two colours, exactly.
    int other = 0;
    // qRgb gives full opacity and pixel() reports alpha too, so a see-through background would be
    // counted as well as a blended edge.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            other += image.pixel(x, y) != c.dark && image.pixel(x, y) != c.light;
    EXPECT_EQ(other, 0);
}

// The text fits version 3 at level L: 29 modules plus the quiet zone, 37 per side.
INSTANTIATE_TEST_SUITE_P(Cli, RasterOutput,
                         testing::Values(RasterCase{"q.png", {}, qRgb(0, 0, 0), qRgb(255, 255, 255), 37 * 3},
                                         RasterCase{"q.bmp", {"--pxmag", "2", "--fg", "#1a2b3c", "--bg", "#FAEBD7"},
                                                    qRgb(0x1a, 0x2b, 0x3c), qRgb(0xfa, 0xeb, 0xd7), 37 * 2},
                                         RasterCase{"Q.PNG", {"--pxmag", "10"}, qRgb(0, 0, 0), qRgb(255, 255, 255),
                                                    37 * 10}));

TEST(Cli, SvgHoldsTheSameModulesAsThePng)
{
    QTemporaryDir dir;
    const QStringList common{"--text", kText, "--pxmag", "4", "--fg", "#102030", "--bg", "#fffff0"};
    // The two runs differ only in the file name, so its ending alone chooses between SVG and PNG.
    ASSERT_EQ(runQr(common + QStringList{"--out", dir.filePath("q.svg")}).exitCode, 0);
    ASSERT_EQ(runQr(common + QStringList{"--out", dir.filePath("q.png")}).exitCode, 0);

    QFile file(dir.filePath("q.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    // The size is in pixels, 37 x 4 = 148, while the viewBox counts modules. The path can
    // therefore use whole module coordinates at any --pxmag.
    EXPECT_TRUE(svg.contains(R"(width="148" height="148" viewBox="0 0 37 37")")) << svg.left(300).toStdString();
    EXPECT_TRUE(svg.contains(R"(fill="#fffff0")"));
    EXPECT_TRUE(svg.contains(R"(<path fill="#102030")"));
    // svgModules reads only the first path, so all dark modules must be in that one.
    EXPECT_EQ(svg.count("<path"), 1);

    const ModuleRows fromSvg = svgModules(svg, 37, 37);
    EXPECT_EQ(fromSvg, imageModules(QImage(dir.filePath("q.png")), 4, qRgb(0x10, 0x20, 0x30)));
    const auto found = decodeRows(fromSvg);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, kText.toStdString());
}

TEST(Cli, SeriesPictureHoldsEverySymbolOfTheStructuredAppend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("series.png");
    const CliRun run = runQr({"--text", kText, "--count", "3", "--columns", "3", "--match", "--out", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("3 símbolos")) << run.out.toStdString();

    auto found = decodeImage(QImage(path));
    ASSERT_EQ(found.size(), 3u);
    // The decoder may find the symbols in any order, and the text can only be joined by their
    // place in the series.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.sequenceIndex < b.sequenceIndex; });
    std::string joined;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(found[k].sequenceIndex, k);
        EXPECT_EQ(found[k].sequenceSize, 3);
        joined += found[k].bytes;
    }
    EXPECT_EQ(joined, kText.toStdString());
}

TEST(Cli, WithoutOutPrintsBlocksThatDecode)
{
    const CliRun run = runQr({"--text", kText});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each character is two module rows: upper half, lower half.
    ModuleRows rows;
    // Decoded from UTF-8 first, so that each block is one character and each character one column.
    // The 37 module rows take 19 lines.
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts)) {
        std::string upper, lower;
        for (const QChar ch : line) {
            upper += (ch == u'█' || ch == u'▀') ? '1' : '0';
            lower += (ch == u'█' || ch == u'▄') ? '1' : '0';
        }
        rows.push_back(upper);
        rows.push_back(lower);
    }
    ASSERT_EQ(rows.size(), 38u);  // 37 module rows, the last line's lower half empty
    EXPECT_EQ(rows.front().size(), 37u);
    const auto found = decodeRows(rows);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, kText.toStdString());
}

struct RefusalCase {
    QStringList args;
    int exitCode;
    QByteArray message;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, ExplainsWhatIsWrong)
{
    const CliRun run = runQr(GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.contains(GetParam().message)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// 1025 is one above the 1024 that a later case passes as a count. The 6000 letters leave 3000 for
// each of two symbols, more than the 2953 bytes of version 40-L. Only the last case has valid
// arguments and fails at writing, hence its exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Cli, Refusal,
    testing::Values(RefusalCase{{"--text", "x", "--pxmag", "0"}, 2, "--pxmag: 0"},
                    RefusalCase{{"--text", "x", "--fg", "black"}, 2, "--fg: black"},
                    RefusalCase{{"--text", "x", "--bg", "#12345"}, 2, "--bg: #12345"},
                    RefusalCase{{"--text", "x", "--count", "1025"}, 2, "--count: 1025"},
                    RefusalCase{{"--text", "x", "--matrix", "--count", "2"}, 2, "--matrix"},
                    RefusalCase{{"--text", QString(6000, u'a'), "--count", "2"}, 2, "não cabem em nenhuma versão"},
                    // The path as the system writes it (\nonexistent-dir\q.png on Windows).
                    RefusalCase{{"--text", "x", "--out", "/nonexistent-dir/q.png"}, 1,
                                QDir::toNativeSeparators("/nonexistent-dir/q.png").toUtf8()}));

// ---- pictures too large, and finding the version -----------------------------------

struct LargePictureCase {
    const char* name;
    QStringList args;
    QString limits;
};

class TooLargePicture : public testing::TestWithParam<LargePictureCase> {};

TEST_P(TooLargePicture, IsRefusedWithoutWritingAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.png");
    // Version 40 has 177 modules, 185 with the quiet zone, so each symbol is 1850 pixels wide at
    // --pxmag 10.
    const QStringList args = GetParam().args + QStringList{"--match", "--pxmag", "10", "--version", "40", "--out", path};
    // Only the case that relies on the limit is skipped; the 14 GB one must be refused without it.
    if (GetParam().limits == kMemoryLimit && !kAddressSpaceCanBeLimited)
        GTEST_SKIP() << kNoAddressSpaceLimit;
    // Enough for the largest count, with one byte for each of 1024 symbols.
    const QByteArray data(1024, 'a');
    const CliRun run = runQrUnder(GetParam().limits, args, data);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("a figura é grande demais")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, TooLargePicture,
    testing::Values(
        // 8 x 8 symbols of 1850 pixels: 876 MB, more than the limit allows.
        LargePictureCase{"BeyondTheMemoryLimit", {"--count", "64", "--columns", "8"}, kMemoryLimit},
        // 1024 symbols in one row: 14 GB.
        LargePictureCase{"FourteenGigabytes", {"--count", "1024", "--columns", "1024"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, LargeSeriesFindsItsVersionWithoutPaintingTrialPictures)
{
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << kNoAddressSpaceLimit;
    QTemporaryDir dir;
    const QString path = dir.filePath("series.png");
    // One byte per symbol fits version 1: a 3480-pixel square, 48 MB; the same grid at
    // version 20 would take 635 MB.
    const CliRun run = runQrUnder(kMemoryLimit,
                                  {"--count", "144", "--columns", "12", "--match", "--pxmag", "10", "--out", path},
                                  QByteArray(144, 'a'));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 12 symbols of 21 + 8 = 29 modules at 10 pixels each make 3480.
    EXPECT_TRUE(run.out.contains("versão 1-L, 144 símbolos, 3480x3480 pixels")) << run.out.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(3480, 3480));
}

// Alternating single Kanji and bytes, one segment each: from version 10 on every
// segment's count field grows, so 40 pairs fit version 9 but not 10 (nor a search
// that assumes capacity grows with the version).
TEST(Cli, SmallestVersionIsFoundWhereCapacityShrinks)
{
    QByteArray data;
    // The literal is split because a is also a hex digit and would otherwise be read as part of
    // the escape before it.
    for (int pair = 0; pair < 40; ++pair)
        data += "\x88\x9f" "a";
    QTemporaryDir dir;
    const QString path = dir.filePath("kanji.png");
    const CliRun run = runDovrelCli({"qr", "--out", path}, data);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Up to version 9 a pair takes 25 bits for the Kanji and 20 for the byte, so 40 pairs need
    // 1800: too many for the 1552 of 8-L, but within the 1856 of 9-L. From version 10 a pair takes
    // 27 + 28 bits, and the 2200 needed exceed the 2192 of 10-L.
    EXPECT_TRUE(run.out.startsWith("versão 9-L")) << run.out.toStdString();
    const auto found = decodeImage(QImage(path));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bytes, data.toStdString());
}

// ---- writing the picture file -----------------------------------------------------

class FailedWrite : public testing::TestWithParam<QString> {};

// A file size limit stands in for a full disk: the write fails part way through.
TEST_P(FailedWrite, IsReportedAndLeavesTheOldFileWhole)
{
    SKIP_WITHOUT_FULL_DISK();
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam());
    ASSERT_EQ(runQr({"--text", "old", "--pxmag", "1", "--out", path}).exitCode, 0);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    // Closed so that the later open goes through the path again. A handle kept open could go on
    // showing the old content after the file had been replaced.
    old.close();
    ASSERT_LT(before.size(), 4096);

    // At most 4 KB a file (8 blocks of 512 bytes); a version 40 picture is far larger.
    const CliRun run = runQrUnder("trap '' XFSZ; ulimit -f 8",
                                  {"--text", "new", "--version", "40", "--pxmag", "10", "--out", path});
    // The shell's trap ignores the signal sent when a file passes the size limit, and this carries
    // over through exec. The write then fails with an error that the program can report; killed by
    // the signal, it would show up here as -1.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(path.toUtf8())) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    // Hidden files are listed too, so a leftover temporary file would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Cli, FailedWrite, testing::Values("q.png", "q.bmp", "q.svg"));

class DeviceTarget : public testing::TestWithParam<QString> {};

// /dev/full takes no byte; a device is no place for a picture in any case.
TEST_P(DeviceTarget, IsRefusedWithExitOne)
{
    const CliRun run = runQr({"--text", "x", "--out", GetParam()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(GetParam()).toUtf8())) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// Writing to /dev/null would succeed, so its refusal shows that the kind of target is what counts,
// not just a failed write.
INSTANTIATE_TEST_SUITE_P(Cli, DeviceTarget,
                         testing::Values("/dev/full", "/dev/null"));

} // namespace
