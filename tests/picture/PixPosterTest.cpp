// Posters written as real PDF files and read back with poppler and ZXing.
#include "picture/PixPicture.h"
#include "picture/PixPoster.h"
#include "picture/PixPosterText.h"
#include "pix/PixPayload.h"
#include "tests/support/PosterPdf.h"
#include "tests/support/QrDecodeImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Writes posters with WritePixPoster and checks them from outside: the PDF is rendered to an
// image, measured and scanned, and its text layer is extracted. paymentCode builds the complete
// codes the posters carry, with amounts typed in Brazilian form. Other tests check that a refused
// poster leaves the folder as it was, and try the contrast warning, the key line and the amount
// text directly, without a PDF. Tests that read a PDF back begin with the skip macro; the refusal
// tests look only at files and errors, so they do without it.
std::string paymentCode(const std::string& key, const std::string& description, const std::string& amount,
                        const std::string& merchant, const std::string& city)
{
    return CompletaPix(MontaPixRapido(key, description, amount, "PED0001", merchant, city, RegionalSettings::brazilian()));
}

const QString kCode = QString::fromStdString(
    paymentCode("12345678989", "MECANICA DO ZE", "1234,56", "OFICINA DO ZEZINHO", "CURITIBA"));

// A symbol colour no text on the poster has, on a tinted background.
const PosterColors kColours{QColor(0x1F, 0x3A, 0x93), QColor(0xFF, 0xF4, 0xC2)};
// At this resolution half a millimetre is 0.5 / 25.4 * 150, or about 2.95 pixels, so even the
// smallest allowed module covers nearly three pixels.
constexpr int kDpi = 150;

struct PageCase {
    const char* name;
    PosterPage page;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

class PosterPageTest : public ::testing::TestWithParam<PageCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(PosterPageTest, ScansToTheCodeWithModulesOfHalfAMillimetreOrMore)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    // The returned module size is the writer's own claim. The test measures the rendered page
    // separately and holds the two against each other, within 8 percent.
    const double moduleMm = WritePixPoster(path, kCode, PosterPageSize(GetParam().page), kColours);

    const QImage page = renderPdfPage(path, kDpi);
    ASSERT_FALSE(page.isNull());
    const auto decoded = decodeImage(page);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), kCode);

    const QRect symbol = colourBox(page, kColours.symbol);
    const double measuredMm = finderModuleMm(page, symbol, kColours.symbol, kDpi);
    EXPECT_GE(measuredMm, kMinPosterModuleMm);
    EXPECT_NEAR(measuredMm, moduleMm, moduleMm * 0.08);
    // The width of the symbol is in pixels, so the eight quiet modules, four on each side, are
    // converted from millimetres to pixels before they are added.
    EXPECT_GE(symbol.width() + 8 * moduleMm / 25.4 * kDpi, page.width() / 2.0) << "the symbol fills the layout";

    // The usual symbol of the code: as many modules as the window's picture has.
    const int modules = RenderPixPicture(kCode.toUtf8(), Qt::black, Qt::white).width() / 3 - 8;
    // RenderPixPicture draws three pixels a module and includes a quiet zone of four modules on
    // each side. A picture 159 pixels wide has 53 modules across, 45 of them in the symbol itself.
    EXPECT_NEAR(symbol.width() / (moduleMm / 25.4 * kDpi), modules, 0.5);

    // Four modules of background around the symbol, then the page.
    const double modulePx = moduleMm / 25.4 * kDpi;
    const int middle = symbol.center().y();
    // Offsets in modules to the left of the symbol's left edge. The negative one lands on the
    // other side: subtracting -3.5 - width moves right by the whole symbol and 3.5 modules more.
    // Both points lie inside the outermost quiet module.
    for (const double inside : {3.5, -3.5 - symbol.width() / modulePx}) {
        const QColor quiet = page.pixelColor(int(symbol.left() - inside * modulePx), middle);
        // The tolerance still tells the tint from bare paper: white differs from the background by
        // 0xFF - 0xC2 = 61 in blue alone, well above 24.
        EXPECT_LE(std::abs(quiet.red() - kColours.background.red()) + std::abs(quiet.blue() - kColours.background.blue()), 24)
            << inside;
    }
    // At 4.6 modules the point is past the four-module quiet zone, so a background that spreads
    // further over the page fails here.
    EXPECT_EQ(page.pixelColor(int(symbol.left() - 4.6 * modulePx), middle), QColor(Qt::white));

    // An empty list means the PDF embeds no bitmap, so the symbol is drawn as shapes and stays
    // sharp at any print size.
    const auto images = pdfImageRows(path);
    ASSERT_TRUE(images.has_value());
    EXPECT_TRUE(images->isEmpty()) << images->join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, PosterPageTest,
                         ::testing::Values(PageCase{"A4", PosterPage::A4}, PageCase{"A5", PosterPage::A5},
                                           PageCase{"A6", PosterPage::A6}, PageCase{"Card", PosterPage::Card}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PosterTextTest, TheTextLayerHoldsEveryFieldAndTheWholeCode)
{
    SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    WritePixPoster(path, kCode, PosterPageSize(PosterPage::A6), kColours);

    const QString text = pdfText(path);
    for (const char* expected : {"Pague com PIX", "OFICINA DO ZEZINHO", "CURITIBA", "R$ 1.234,56", "MECANICA DO ZE",
                                 "Chave CPF: 123.456.789-89"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n" << text.toStdString();
    // The code wraps across lines; joined it is whole.
    EXPECT_TRUE(QString(text).remove(QLatin1Char('\n')).contains(kCode)) << text.toStdString();
}

TEST(PosterTextTest, ACodeWithoutDescriptionLeavesItsLineOut)
{
    SKIP_WITHOUT_PDF_TOOLS();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    const QString code = QString::fromStdString(paymentCode("fulano@exemplo.com.br", "", "0,5", "ANA", "RECIFE"));
    WritePixPoster(path, code, PosterPageSize(PosterPage::A5), PosterColors{});

    const QStringList lines = pdfText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    // Comparing the lines as a list fixes their order as well and catches a leftover description
    // label among them. Blank lines were dropped by the split, so spacing is not checked.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"Pague com PIX", "ANA", "RECIFE", "R$ 0,50", "Chave E-Mail: fulano@exemplo.com.br"}));
    // Rendered more coarsely than the other pages, at 100 dpi instead of 150, and the symbol must
    // still scan.
    const auto decoded = decodeImage(renderPdfPage(path, 100));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), code);
}

TEST(PosterRefusalTest, APageTooSmallForHalfMillimetreModulesLeavesTheFileAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.pdf"));
    {
        // The inner block closes the file, which flushes its text to disk before WritePixPoster
        // meets the same path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier poster");
    }
    try {
        WritePixPoster(path, kCode, QPageSize(QSizeF(30, 40), QPageSize::Millimeter), kColours);
        FAIL() << "a 30 x 40 mm page cannot hold the symbol";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("o mínimo é 0,5 mm"))) << error.what();
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier poster");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"poster.pdf"}) << "no temporary file is left";
}

TEST(PosterRefusalTest, WhatCannotBecomeAPosterIsReported)
{
    QTemporaryDir folder;
    QString wrongCrc = kCode;
    // Changes the last CRC digit to one that surely differs: '0' becomes '1' and anything else
    // becomes '0'. The rest of the code stays intact, so only the checksum can give it away.
    wrongCrc[wrongCrc.size() - 1] = wrongCrc.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const struct {
        QString path;
        QString code;
        const char* message;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing/poster.pdf")), kCode, "Não foi possível gravar "},
        {folder.filePath(QStringLiteral("text.pdf")), QStringLiteral("hello"), "O texto não é um código Pix completo"},
        {folder.filePath(QStringLiteral("crc.pdf")), wrongCrc, "O texto não é um código Pix completo"},
    };
    for (const auto& c : cases) {
        // The call is wrapped in a lambda because ThrowsMessage invokes the callable itself in
        // order to catch and inspect the exception.
        EXPECT_THAT([&] { WritePixPoster(c.path, c.code, PosterPageSize(PosterPage::A4), kColours); },
                    testing::ThrowsMessage<std::runtime_error>(testing::StartsWith(c.message)))
            << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// A difference in hue is not enough, and neither is strong contrast the wrong way round: yellow on
// white warns, and so does white on black, although black on white passes.
TEST(PosterContrastTest, WarnsWhenTheSymbolIsNotClearlyDarkerThanItsBackground)
{
    const struct {
        QColor symbol, background;
        bool warns;
    } cases[] = {
        {Qt::black, Qt::white, false},
        {QColor(0x00, 0x00, 0x80), Qt::white, false}, // navy
        {Qt::red, Qt::white, false},
        {Qt::black, Qt::yellow, false},
        {Qt::yellow, Qt::white, true},
        {QColor(0xC0, 0xC0, 0xC0), Qt::white, true}, // silver
        {Qt::white, Qt::black, true},                // reversed
        {Qt::blue, Qt::blue, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosterContrastWarning({c.symbol, c.background}).has_value(), c.warns)
            << c.symbol.name().toStdString() << " on " << c.background.name().toStdString();
}

// The shape of the key picks its kind and mask. Eleven digits are shown as a CPF, while ten fit no
// kind and fall to the random key. Phone numbers lose the +55, and nine digits split 5-4 where
// eight split 4-4.
TEST(PosterLinesTest, KeysShowTheirKindMaskedAsTheKeyPagesShowThem)
{
    const struct {
        const char* key;
        const char* line;
    } cases[] = {
        {"12345678989", "Chave CPF: 123.456.789-89"},
        {"12356456000125", "Chave CNPJ: 12.356.456/0001-25"},
        {"+5511912345678", "Chave Telefone: (11)91234-5678"},
        {"+551134567890", "Chave Telefone: (11)3456-7890"},
        {"fulano@exemplo.com.br", "Chave E-Mail: fulano@exemplo.com.br"},
        {"455a-5455b-65456c-5465d", "Chave Aleatória: 455a-5455b-65456c-5465d"},
        {"1234567898", "Chave Aleatória: 1234567898"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyLine(c.key), QString::fromUtf8(c.line));
}

// The input is the form amounts have inside a code, with a point and two decimals. The dot for
// thousands first appears at 1000.00; 999.99 is the last value without one.
TEST(PosterLinesTest, AmountsInBrazilianForm)
{
    const struct {
        const char* code;
        const char* shown;
    } cases[] = {
        {"0.50", "R$ 0,50"},     {"1.90", "R$ 1,90"},           {"999.99", "R$ 999,99"},
        {"1000.00", "R$ 1.000,00"}, {"1234.56", "R$ 1.234,56"}, {"12345678.90", "R$ 12.345.678,90"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrazilianAmount(c.code), QString::fromUtf8(c.shown));
}

} // namespace
