// The window's entries in Config.cfg: defaults, loading, saving at close.
#include "tests/app/FormMainFixture.h"

#include "app/ColorPicker.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/PictureBox.h"
#include "tests/support/FileReplacements.h"
#include "tests/support/QrDecodeImage.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

// Entry names with their colon, in the order a closing window writes them. Case counts: the entry
// is "EdCNPJ" although the control is called "edCnpj". Tests add the number of header lines to an
// index in this list to find a line in the file.
const QStringList kWritingOrder = {"edChavePix:", "edValorPix:", "edDescritivo:", "edPagador:",
                                   "edCidade:",   "EditResultPix:", "EdTEXID:", "edEmail:",
                                   "edTelefone:", "edCPF:",      "EdCNPJ:",   "EdCHAVEALEATORIA:",
                                   "chkTxidAutomatico:", "chkCobranca:"};

TEST_F(FormMainTest, FirstStartShowsTheDefaultsAndACodeWithoutAnyMessage)
{
    TFormMain& w = open();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), kPlaceholderEmail);
    EXPECT_EQ(w.ChavePix(), kPlaceholderEmail);
    EXPECT_EQ(find<EditField>("edValorPix")->text(), "1,90");
    EXPECT_EQ(find<EditField>("edDescritivo")->text(), "MECANICA DO ZE");
    EXPECT_EQ(find<EditField>("EdTEXID")->text(), "RUELA345");
    EXPECT_EQ(find<MaskedEdit>("edTelefone")->displayText(), "(11)91234-5678");
    EXPECT_EQ(find<MaskedEdit>("edCPF")->displayText(), "123.456.789-89");
    EXPECT_EQ(find<MaskedEdit>("edCnpj")->displayText(), "12.356.456/0001-25");
    EXPECT_EQ(find<EditField>("edChaveAleatoria")->text(), "455a-5455b-65456c-5465d");
    // The panels count what is left: "RUELA345" uses 8 of 25, so 17; the sample name uses 7 of 25,
    // so 18; the sample city uses 8 of 15, so 7.
    EXPECT_EQ(find<QLabel>("plTXID")->text(), "17");
    EXPECT_EQ(find<QLabel>("plMarchant")->text(), "18");
    EXPECT_EQ(find<QLabel>("plCidade")->text(), "7");
    // Still the panel's starting text: no budget has been computed yet. For this 21-character key
    // and 14-character description it would be 55 - 21 - 14 = 20.
    EXPECT_EQ(find<QLabel>("plTextoLivre")->text(), "99");
    EXPECT_EQ(find<QTabWidget>("PagePix")->currentIndex(), 0);
    EXPECT_EQ(find<ColorPicker>("qrsymbolColor")->Selected(), kBlack);
    EXPECT_EQ(find<ColorPicker>("qrBGColor")->Selected(), QColor(Qt::white));
    auto* result = find<EditField>("EditResultPix");
    EXPECT_EQ(result->text(), w.QrCodePix() + w.CRCPix());
    EXPECT_TRUE(result->text().startsWith("00020126610014br.gov.bcb.pix0121fulano@exemplo.com.br"));
    EXPECT_FALSE(QFile::exists(settingsPath())) << "reading must not create the file";

    // Reads the picture back with a decoder, so the image is proved to hold the same text as the
    // field.
    const auto decoded = decodeImage(find<PictureBox>("QrCodeImg")->Picture());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), result->text());
}

TEST_F(FormMainTest, UnderADecimalPointTheFirstStartShowsNoErrorAndAmountsUseThePoint)
{
    open(RegionalSettings{"."});
    auto* amount = find<EditField>("edValorPix");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(amount->text(), "1.90");
    // Object 54, length 04, value 1.90: the code writes a point whatever separator the window
    // shows.
    EXPECT_TRUE(find<EditField>("EditResultPix")->text().contains("54041.90"));
    // The digits shift left by one place: 190 hundredths and a 5 become 1905, shown as 19.05.
    type(amount, "5");
    EXPECT_EQ(amount->text(), "19.05");
}

TEST_F(FormMainTest, StoredValuesComeBackAndTheStoredCodeIsReplaced)
{
    writeSettings({"edChavePix: 12345678989", "EditResultPix: OLD", "edTelefone: 912345678", "edCPF: 98765432100"});
    TFormMain& w = open();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), kExampleCode);
    // The checksum is the last four characters of the code.
    EXPECT_EQ(w.CRCPix(), "E52F");
    // Without an area code the digits still end at the end of the mask.
    auto* telefone = find<MaskedEdit>("edTelefone");
    EXPECT_EQ(telefone->displayText(), "(__)91234-5678");
    EXPECT_EQ(telefone->Digits(), "912345678");
    EXPECT_EQ(find<MaskedEdit>("edCPF")->Digits(), "98765432100");
}

TEST_F(FormMainTest, AKeyStoredEmptyComesBackAsThePlaceholder)
{
    // Two blanks inside the description and one at its end, to show that a loaded value is not
    // trimmed.
    writeSettings({"edChavePix: ", "edDescritivo: A  B "});
    TFormMain& w = open();
    EXPECT_EQ(w.ChavePix(), kPlaceholderEmail);
    EXPECT_EQ(find<EditField>("edDescritivo")->text(), "A  B ");
}

TEST_F(FormMainTest, ClosingWritesTheEntriesInWritingOrderAndTheNextStartShowsThem)
{
    TFormMain& w = open();
    type(find("edValorPix"), "5");
    // Blanks at both ends must survive saving and loading.
    find<EditField>("edChaveAleatoria")->setText(" chave com brancos ");
    w.close();

    const QStringList lines = settingsLines();
    ASSERT_EQ(lines.size(), 4 + kWritingOrder.size()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("####"));
    for (int i = 0; i < kWritingOrder.size(); ++i)
        EXPECT_EQ(lines[4 + i].section(' ', 0, 0), kWritingOrder[i]);
    EXPECT_EQ(lines[5], "edValorPix: 19,05");
    EXPECT_EQ(lines[12], "edTelefone: 11912345678");
    // Two blanks follow the colon: one separates name and value, the other belongs to the value.
    EXPECT_EQ(lines[15], "EdCHAVEALEATORIA:  chave com brancos ");

    const QString code = find<EditField>("EditResultPix")->text();
    // The first window is gone before the second opens, so the values below can come from the file
    // alone.
    form.reset();
    open();
    EXPECT_EQ(find<EditField>("edValorPix")->text(), "19,05");
    EXPECT_EQ(find<EditField>("edChaveAleatoria")->text(), " chave com brancos ");
    EXPECT_EQ(find<MaskedEdit>("edTelefone")->Digits(), "11912345678");
    EXPECT_NE(find<EditField>("EditResultPix")->text(), code) << "the amount changed, so must the code";
}

// The file keeps what its encoding holds; on Windows, whose ANSI code page it uses (Windows-1252
// on a Brazilian system), the characters outside it are named, field by field, before they go.
TEST_F(FormMainTest, ClosingNamesTheCharactersTheSettingsFileCannotKeep)
{
    TFormMain& w = open();
    QByteArray storedWhenTold;
    // Replaces the fixture's sink to read the file at the moment the message arrives, which proves
    // that saving came first.
    w.SetMessageSink([&](const QString& text) {
        messages << text;
        QFile file(settingsPath());
        storedWhenTold = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    find<EditField>("edPagador")->setText("ŁUKASZ ÓRFÃO");
    find<EditField>("edChaveAleatoria")->setText("chave.東京.京");
    // Windows-1252 has the euro sign, so this field must not appear in the message.
    find<EditField>("edCidade")->setText("SÃO PAULO €");
    w.close();
#ifdef _WIN32
    EXPECT_EQ(messages, QStringList{"O arquivo de configuração (Config.cfg) não guarda alguns caracteres; da próxima vez "
                                    "eles virão substituídos por \"?\" ou por uma letra parecida:\n"
                                    "Merchant: Ł\nChave Aleatória: 東 京"});
    // Already stored while the box waits: an installer closing the window ends it after a while.
    EXPECT_TRUE(storedWhenTold.contains("edPagador: LUKASZ")) << storedWhenTold.toStdString();
    // One character became a similar letter and the others question marks. The message names 京
    // once although the key holds it twice.
    const QStringList kept = {"LUKASZ ÓRFÃO", "chave.??.?", "SÃO PAULO €"};
#else
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QStringList kept = {"ŁUKASZ ÓRFÃO", "chave.東京.京", "SÃO PAULO €"};
#endif
    form.reset();
    open();
    EXPECT_EQ(find<EditField>("edPagador")->text(), kept[0]);
    EXPECT_EQ(find<EditField>("edChaveAleatoria")->text(), kept[1]);
    EXPECT_EQ(find<EditField>("edCidade")->text(), kept[2]);
}

// One locked read-modify-write for all the entries, not one per entry.
TEST_F(FormMainTest, ClosingReplacesTheFileOnce)
{
    writeSettings({"outraChave: de outro programa"});
    TFormMain& w = open();
    // Starts counting after the window is open, so just the replacements made by closing are
    // counted.
    FileReplacements replacements(folder.path().toStdString(), "Config.cfg");
    w.close();
    EXPECT_EQ(replacements.take(), 1);
    // One line was there before and no header is added to a file that already exists, hence 1 and
    // not 4.
    EXPECT_EQ(settingsLines().size(), 1 + kWritingOrder.size());
    EXPECT_EQ(settingsLines().value(0), "outraChave: de outro programa");
}

TEST_F(FormMainTest, AnUnreadableStoredAmountIsReportedAndTheWindowStillOpens)
{
    writeSettings({"edValorPix: abc", "EditResultPix: STORED"});
    TFormMain& w = open();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    EXPECT_TRUE(w.isVisible());
    // The amount could not be read, so no code was generated and the stored one stays; a readable
    // amount would have replaced it.
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), "STORED");
}

TEST_F(FormMainTest, ExitShowsTheCreditsThenClosesAndSaves)
{
    TFormMain& w = open();
    QTest::mouseClick(find("Button3"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Dovrel"));
    EXPECT_FALSE(w.isVisible());
    // The button closes the window through the same saving as close(): four header lines and the
    // full list of entries.
    EXPECT_EQ(settingsLines().size(), 4 + kWritingOrder.size());
}

} // namespace
