// dovrel-cli poster, run as a process; its PDF read back with poppler and ZXing.
#include "tests/support/CliRun.h"
#include "tests/support/PosterPdf.h"
#include "tests/support/QrDecodeImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes PDF posters for one sample payment and checks the files themselves as well as the
// messages. The same options go to the pix and poster commands, and the QR symbol found in the
// rendered page must carry exactly the code that pix printed. Text taken from the PDF must show
// the payment in readable form. The other tests cover colours, refusals and the help text, and the
// files go to temporary folders that are removed when a test ends.
const QStringList kPixOptions = {"--key",      "12356456000125", "--amount", "250,00",  "--description",
                                 "REVISAO",    "--merchant",     "AUTO PECAS SAO JOAO", "--city", "CAMPINAS"};

// Gets the expected code from the pix command, trimming the line break printed after it. The exit
// code is not looked at here, so the caller checks that the result starts with 000201 before
// relying on it.
QString pixCode(const QStringList& pixOptions)
{
    const CliRun pix = runDovrelCli(QStringList{"pix"} + pixOptions);
    return QString::fromUtf8(pix.out).trimmed();
}

TEST(CliPosterTest, WritesAPosterOfThePixCodeOnEachPage)
{
    SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir folder;
    const QString code = pixCode(kPixOptions);
    ASSERT_TRUE(code.startsWith(QStringLiteral("000201")));
    for (const QString page : {"a4", "a5", "a6", "card"}) {
        const QString path = folder.filePath(page + QStringLiteral(".pdf"));
        const CliRun run = runDovrelCli(QStringList{"poster", "--out", path, "--page", page} + kPixOptions);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.out).startsWith(QStringLiteral("Cartaz gravado em ") + QDir::toNativeSeparators(path)))
            << run.out.toStdString();

        const auto decoded = decodeImage(renderPdfPage(path, 100));
        // Stops the test unless there is exactly one symbol, since decoded[0] is read next.
        ASSERT_EQ(decoded.size(), 1u) << page.toStdString();
        EXPECT_EQ(QString::fromStdString(decoded[0].bytes), code);
        const QString text = pdfText(path);
        // The poster writes the key and amount for people: the 14 digits 12356456000125 are
        // grouped as 12.356.456/0001-25, and 250,00 gets its R$.
        for (const char* expected : {"AUTO PECAS SAO JOAO", "CAMPINAS", "R$ 250,00", "REVISAO",
                                     "Chave CNPJ: 12.356.456/0001-25"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " on " << page.toStdString();
    }
}

TEST(CliPosterTest, ColoursAreTheSymbolsAndALowContrastIsWarnedAbout)
{
    SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    const CliRun dark = runDovrelCli(QStringList{"poster", "--out", path, "--fg", "#8B0000"} + kPixOptions);
    ASSERT_EQ(dark.exitCode, 0) << dark.err.toStdString();
    EXPECT_FALSE(dark.err.contains("Atenção"));
    EXPECT_FALSE(colourBox(renderPdfPage(path, 60), QColor(0x8B, 0, 0)).isEmpty());

    // Yellow is too light against the default background, but this is only a warning: the poster
    // is still made and the exit code stays 0.
    const CliRun pale = runDovrelCli(QStringList{"poster", "--out", path, "--fg", "#FFFF00"} + kPixOptions);
    EXPECT_EQ(pale.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(pale.err).contains(QStringLiteral("Atenção: o símbolo não é bem mais escuro que o fundo")))
        << pale.err.toStdString();
}

TEST(CliPosterTest, RefusalsWriteNothingAndExitAsTheOtherCommands)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    // Exit code 2 stands for a mistake in the arguments, and 1 for a poster that could not be
    // written. The last case reaches 1 because its folder, missing, is never created.
    const struct {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {QStringList{"poster"} + kPixOptions, 2, "falta --out"},
        {QStringList{"poster", "--out", path, "--page", "a3"} + kPixOptions, 2, "página inválida: a3"},
        {QStringList{"poster", "--out", path, "--fg", "navy"} + kPixOptions, 2, "cor inválida para --fg"},
        {QStringList{"poster", "--out", path, "--amount", "1,00"}, 2, "Chave Pix não pode ser em branco"},
        {QStringList{"poster", "--out", path, "--key", "x", "--amount", "1.0.0"}, 2, "Valor inválido"},
        {QStringList{"poster", "--out", folder.filePath(QStringLiteral("missing/poster.pdf"))} + kPixOptions, 1,
         "Não foi possível gravar"},
    };
    for (const auto& c : cases) {
        const CliRun run = runDovrelCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // Checked once after all the runs, so a file left by any case that names a path in the folder
    // would show.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(CliPosterTest, HelpListsThePosterOptionsAndTheCommandIsListed)
{
    const CliRun help = runDovrelCli({"poster", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--out", "--page", "--fg", "--bg"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    EXPECT_TRUE(runDovrelCli({"--help"}).out.contains("poster"));
}

} // namespace
