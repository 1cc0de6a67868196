// Drives the real main window headless: key presses, focus changes, page changes and
// clicks go through Qt's event system; messages and the browser are intercepted.
#include "app/TFormMain.h"

#include "app/ColorPicker.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/PictureBox.h"
#include "tests/support/QrDecodeImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <memory>

namespace {

// The code of the worked example: CPF key and the default field values.
const QString kExampleCode = QStringLiteral(
    "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO"
    "6008CURITIBA62120508RUELA3456304E52F");

const QStringList kWritingOrder = {"edChavePix:", "edValorPix:", "edDescritivo:", "edPagador:",
                                   "edCidade:",   "EditResultPix:", "EdTEXID:", "edEmail:",
                                   "edTelefone:", "edCPF:",      "EdCNPJ:",   "EdCHAVEALEATORIA:"};

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
// A colour that the rules do not set themselves: a field still blue after a key shows that the
// rule left its colour alone.
const QColor kBlue(0, 0, 255);

// Cases print as their names in test listings.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// gtest finds this by argument-dependent lookup, since the case types live in the same namespace.
// The constraint limits it to types that have a name member.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Types text into widget key by key through the event system; "\b" is backspace.
void type(QWidget* widget, const QString& text)
{
    // Characters are sent one at a time and each event is handled before the next is built, so a
    // rule sees the text as the previous key left it.
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\b')) {
            QTest::keyClick(widget, Qt::Key_Backspace);
            continue;
        }
        // For ASCII letters and digits the Qt key code equals the upper-case character, so 'a'
        // gets Key_A. Anything else is sent as an unknown key, and the event's text alone carries
        // the character.
        const int key = ch.unicode() < 0x80 && ch.isLetterOrNumber() ? ch.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        // sendEvent returns after the widget has handled the event, so callers can check the
        // result at once.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// Gives each test a temporary folder of its own, where the window finds its settings and saves its
// picture. The usual order is writeSettings(), then open(), then acting on the window; messages
// and opened addresses are collected instead of being shown.
class FormMainTest : public ::testing::Test {
protected:
    // Must run before open() to have an effect. It replaces the whole file with the given "name:
    // value" lines, in UTF-8 and with CRLF ends.
    void writeSettings(const QStringList& entries)
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& entry : entries)
            file.write(entry.toUtf8() + "\r\n");
    }

    QString settingsPath() const { return folder.filePath(QStringLiteral("Config.cfg")); }

    // Returns an empty list when there is no file. Empty lines are skipped, so the positions used
    // by the tests count just lines with content.
    QStringList settingsLines() const
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Starts a window on the test's folder, shows it and waits until it is active, which the focus
    // checks depend on. Called again, it replaces the window, and references from an earlier call
    // are then no longer valid.
    TFormMain& open(RegionalSettings regional = RegionalSettings::brazilian())
    {
        // The new window is built before the old one is destroyed by the assignment, so tests that
        // need the first one gone call form.reset() beforehand.
        form = std::make_unique<TFormMain>(folder.path().toStdString(), std::move(regional));
        // Set before show(), so that a complaint about the stored settings during the start lands
        // in the list.
        form->SetMessageSink([this](const QString& text) { messages << text; });
        form->SetUrlOpener([this](const QUrl& url) { opened << url; });
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    // Moves the focus from field to another control and lets deferred work run.
    void leave(QWidget* field)
    {
        // A field must have the focus before it can lose it; this makes sure that moving on really
        // triggers the field's exit handling.
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The amount field is where the focus goes, so it cannot itself be the field that is left.
        form->edValorPix->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    QStringList messages;
    QList<QUrl> opened;
    // Declared last and so destroyed first: the folder and the lists that the window's callbacks
    // write to are still there while it goes away.
    std::unique_ptr<TFormMain> form;
};

TEST_F(FormMainTest, FirstStartShowsTheDefaultsAndACodeWithoutAnyMessage)
{
    TFormMain& w = open();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(w.edChavePixMonitor->text(), kPlaceholderEmail);
    // The window keeps the key in two places: the field shows it trimmed after a key field is
    // left, while this member may hold blanks as well. Here both are the same.
    EXPECT_EQ(w.mChavePix, kPlaceholderEmail);
    EXPECT_EQ(w.edValorPix->text(), "1,90");
    EXPECT_EQ(w.edDescritivo->text(), "MECANICA DO ZE");
    EXPECT_EQ(w.EdTEXID->text(), "RUELA345");
    EXPECT_EQ(w.edTelefone->displayText(), "(11)91234-5678");
    EXPECT_EQ(w.edCPF->displayText(), "123.456.789-89");
    EXPECT_EQ(w.edCnpj->displayText(), "12.356.456/0001-25");
    EXPECT_EQ(w.edChaveAleatoria->text(), "455a-5455b-65456c-5465d");
    EXPECT_EQ(w.plTXID->text(), "17");
    EXPECT_EQ(w.plMarchant->text(), "18");
    EXPECT_EQ(w.plCidade->text(), "7");
    // The starting text, not a result: the budget is first computed when a key field is left or
    // the description is typed in.
    EXPECT_EQ(w.plTextoLivre->text(), "99");
    EXPECT_EQ(w.PagePix->currentIndex(), 0);
    EXPECT_EQ(w.qrsymbolColor->Selected(), kBlack);
    EXPECT_EQ(w.qrBGColor->Selected(), QColor(Qt::white));
    EXPECT_EQ(w.EditResultPix->text(), w.mQrCodePix + w.mCRCPIX);
    // The lengths can be followed by hand: 4 + 14 for the first part, 4 + 21 for the key and 4 +
    // 14 for the description make the 61 after "26".
    EXPECT_TRUE(w.EditResultPix->text().startsWith("00020126610014br.gov.bcb.pix0121fulano@exemplo.com.br"));
    EXPECT_FALSE(QFile::exists(settingsPath())) << "reading must not create the file";

    // Decoding the picture proves that it was drawn from the same text the field shows.
    const auto decoded = decodeImage(w.QrCodeImg->Picture());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), w.EditResultPix->text());
}

TEST_F(FormMainTest, StoredValuesComeBackAndTheStoredCodeIsReplaced)
{
    // Nine telephone digits, two fewer than the mask has places for, to see on which side the gap
    // is left.
    writeSettings({"edChavePix: 12345678989", "EditResultPix: OLD", "edTelefone: 912345678", "edCPF: 98765432100"});
    TFormMain& w = open();
    EXPECT_TRUE(messages.isEmpty());
    // The code is generated again from the loaded fields, so the stored "OLD" does not survive the
    // start.
    EXPECT_EQ(w.EditResultPix->text(), kExampleCode);
    EXPECT_EQ(w.mCRCPIX, "E52F");
    // Without an area code the digits still end at the end of the mask.
    EXPECT_EQ(w.edTelefone->displayText(), "(__)91234-5678");
    EXPECT_EQ(w.edTelefone->Digits(), "912345678");
    EXPECT_EQ(w.edCPF->Digits(), "98765432100");
}

TEST_F(FormMainTest, AKeyStoredEmptyComesBackAsThePlaceholder)
{
    // An empty key falls back to the placeholder, while the description keeps its blanks exactly.
    writeSettings({"edChavePix: ", "edDescritivo: A  B "});
    TFormMain& w = open();
    EXPECT_EQ(w.mChavePix, kPlaceholderEmail);
    EXPECT_EQ(w.edDescritivo->text(), "A  B ");
}

TEST_F(FormMainTest, ClosingWritesTheTwelveEntriesInWritingOrderAndTheNextStartShowsThem)
{
    TFormMain& w = open();
    // The amount was 1,90; a 5 shifted in from the right makes it 19,05.
    type(w.edValorPix, "5");
    w.edChaveAleatoria->setText(" chave com brancos ");
    w.close();

    const QStringList lines = settingsLines();
    // A new file has four header lines in front of the twelve entries.
    ASSERT_EQ(lines.size(), 4 + kWritingOrder.size()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("####"));
    // section() takes the text up to the first blank, which is the entry's name with its colon.
    for (int i = 0; i < kWritingOrder.size(); ++i)
        EXPECT_EQ(lines[4 + i].section(' ', 0, 0), kWritingOrder[i]);
    EXPECT_EQ(lines[5], "edValorPix: 19,05");
    EXPECT_EQ(lines[12], "edTelefone: 11912345678");
    // The first blank after the colon is the separator and the second is part of the value.
    EXPECT_EQ(lines[15], "EdCHAVEALEATORIA:  chave com brancos ");

    const QString code = w.EditResultPix->text();
    // Destroys the first window, so the next one can get these values from the file alone.
    form.reset();
    TFormMain& again = open();
    EXPECT_EQ(again.edValorPix->text(), "19,05");
    EXPECT_EQ(again.edChaveAleatoria->text(), " chave com brancos ");
    EXPECT_EQ(again.edTelefone->Digits(), "11912345678");
    EXPECT_NE(again.EditResultPix->text(), code) << "the amount changed, so must the code";
}

// One state in which the generate button is pressed, with the messages, the focus and the outcome
// expected.
struct GenerateCase {
    const char* name;
    // Runs on the open window just before the click, to empty the fields that the row is about.
    std::function<void(TFormMain&)> prepare;
    QStringList messages;
    // Left null when the row makes no claim about the focus.
    std::function<QWidget*(TFormMain&)> focus;
    bool generates;
};

class GenerateButtonTest : public FormMainTest, public ::testing::WithParamInterface<GenerateCase> {};

TEST_P(GenerateButtonTest, ChecksInOrderWithTheirMessages)
{
    TFormMain& w = open();
    GetParam().prepare(w);
    // A marker that no generation can produce: if it is still there after the click, nothing was
    // generated.
    w.EditResultPix->setText("before");
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(messages, GetParam().messages);
    // An empty std::function converts to false, so calling it is avoided for rows without a focus
    // check.
    if (GetParam().focus) {
        EXPECT_TRUE(GetParam().focus(w)->hasFocus());
    }
    EXPECT_EQ(w.EditResultPix->text() != "before", GetParam().generates);
}

// The first two rows each break two things and expect just one message, which proves the order:
// key before amount, amount before description. An empty description is different, as it warns and
// then generates all the same, hence its two messages.
INSTANTIATE_TEST_SUITE_P(
    Checks, GenerateButtonTest,
    ::testing::Values(
        GenerateCase{"EmptyKey", [](TFormMain& w) { w.mChavePix.clear(); w.edValorPix->clear(); },
                     {"Chave PIX inválida."}, [](TFormMain& w) -> QWidget* { return w.PagePix; }, false},
        GenerateCase{"EmptyAmount", [](TFormMain& w) { w.edValorPix->clear(); w.edDescritivo->clear(); },
                     {"Valor PIX inválido."}, [](TFormMain& w) -> QWidget* { return w.edValorPix; }, false},
        GenerateCase{"EmptyDescription", [](TFormMain& w) { w.edDescritivo->clear(); },
                     {"Não é obrigatório mas não deixe este campo em branco !", "Novo PIX criado com sucesso !"},
                     [](TFormMain& w) -> QWidget* { return w.edDescritivo; }, true},
        GenerateCase{"AllThere", [](TFormMain&) {}, {"Novo PIX criado com sucesso !"}, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, EmptyDescriptionLeavesTheDescriptionOutOfTheCode)
{
    TFormMain& w = open();
    w.edDescritivo->clear();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // The whole description object is gone, not just its text: the length after "26" is 4 + 14 + 4
    // + 21 = 43, and object 52 follows the key at once.
    EXPECT_TRUE(w.EditResultPix->text().startsWith("00020126430014br.gov.bcb.pix0121fulano@exemplo.com.br52040000"));
}

// A state in which generating fails after the button is pressed, and the messages that tell the
// user so.
struct FailureCase {
    const char* name;
    std::function<void(TFormMain&)> prepare;
    QStringList messages;
};

class FailedGenerationTest : public FormMainTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedGenerationTest, LeavesThePreviousCodeAndPicture)
{
    TFormMain& w = open();
    // The three values are taken before the row changes anything, so they describe the last good
    // code.
    const QString code = w.EditResultPix->text();
    const QString crc = w.mCRCPIX;
    // A QImage shares its pixels until one copy changes, so this keeps the old picture even if the
    // window draws a new one.
    const QImage picture = w.QrCodeImg->Picture();
    GetParam().prepare(w);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(messages, GetParam().messages);
    EXPECT_EQ(w.EditResultPix->text(), code);
    EXPECT_EQ(w.mCRCPIX, crc);
    EXPECT_EQ(w.QrCodeImg->Picture(), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedGenerationTest,
    ::testing::Values(
        // Blanks are trimmed from the key field but stay in the stored key.
        FailureCase{"KeyOfBlanks",
                    [](TFormMain& w) {
                        // The random-key page, whose field takes free text and so can hold nothing
                        // but blanks.
                        w.PagePix->setCurrentIndex(4);
                        w.edChaveAleatoria->setText("   ");
                        // Calls the exit handler directly, which takes the key as leaving the
                        // field would but without moving the focus. Three blanks are not an empty
                        // key, so the button's first check passes and the failure comes later, in
                        // the generation.
                        w.edChaveAleatoriaExit();
                    },
                    {"Chave Pix não pode ser em branco", "Pix inválido !"}},
        FailureCase{"UnreadableAmount", [](TFormMain& w) { w.edValorPix->setText("1.90"); },
                    {"Valor inválido: \"1.90\" (use apenas dígitos e \",\" como separador decimal)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, AnUnreadableStoredAmountIsReportedAndTheWindowStillOpens)
{
    writeSettings({"edValorPix: abc", "EditResultPix: STORED"});
    TFormMain& w = open();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    EXPECT_TRUE(w.isVisible());
    // Generation failed on the amount, so the code from the file is still shown.
    EXPECT_EQ(w.EditResultPix->text(), "STORED");
}

// Read-only fields: typing changes nothing, but the rules colour the text and count.
struct LengthRuleCase {
    const char* name;
    // Pointers to members let the table be built before a window exists; the test applies them to
    // the one it opens.
    EditField* TFormMain::*field;
    QLabel* TFormMain::*panel;
    int length;
    // A Qt key code. For letters it equals the character, which lets the test turn it into a QChar
    // for the direct call.
    int key;
    // What is left for the length before the key, since the field's text does not change: 15 - 9
    // gives "6".
    const char* panelText;
    QColor color; // kBlue: left as it was
    // Whether the handler leaves the key as it is or clears it to refuse it.
    bool passes;
};

class LengthRuleTest : public FormMainTest, public ::testing::WithParamInterface<LengthRuleCase> {};

TEST_P(LengthRuleTest, ColoursCountsAndLimits)
{
    const LengthRuleCase& c = GetParam();
    TFormMain& w = open();
    EditField* field = w.*c.field;
    field->setText(QString(c.length, 'A'));
    field->SetFontColor(kBlue);
    // Goes through the event system and shows the effects on colour and panel.
    QTest::keyClick(field, Qt::Key(c.key));
    EXPECT_EQ(field->text().size(), c.length);
    EXPECT_EQ((w.*c.panel)->text(), c.panelText);
    EXPECT_EQ(field->FontColor(), c.color);

    // The read-only field hides whether a key was accepted, so the handler is called once more
    // with a character it can clear. Backspace reaches it as character 8, not as the Qt key code.
    QChar key(c.key == Qt::Key_Backspace ? 8 : c.key);
    if (c.field == &TFormMain::edCidade)
        w.edCidadeKeyPress(key);
    else
        w.edPagadorKeyPress(key);
    EXPECT_EQ(!key.isNull(), c.passes);
}

// The limits are 15 for the city and 25 for the merchant, and both turn red from 10 characters. A
// full field still updates its count but keeps its colour and refuses letters, while backspace
// passes. Past the limit the count goes negative: 15 - 17 gives "-2".
INSTANTIATE_TEST_SUITE_P(
    Limits, LengthRuleTest,
    ::testing::Values(
        LengthRuleCase{"City9", &TFormMain::edCidade, &TFormMain::plCidade, 9, Qt::Key_A, "6", kBlack, true},
        LengthRuleCase{"City10", &TFormMain::edCidade, &TFormMain::plCidade, 10, Qt::Key_A, "5", kRed, true},
        LengthRuleCase{"City14", &TFormMain::edCidade, &TFormMain::plCidade, 14, Qt::Key_A, "1", kRed, true},
        LengthRuleCase{"City15", &TFormMain::edCidade, &TFormMain::plCidade, 15, Qt::Key_A, "0", kBlue, false},
        LengthRuleCase{"City15Backspace", &TFormMain::edCidade, &TFormMain::plCidade, 15, Qt::Key_Backspace, "0",
                       kBlue, true},
        LengthRuleCase{"City17", &TFormMain::edCidade, &TFormMain::plCidade, 17, Qt::Key_A, "-2", kBlue, false},
        LengthRuleCase{"Merchant9", &TFormMain::edPagador, &TFormMain::plMarchant, 9, Qt::Key_A, "16", kBlack, true},
        LengthRuleCase{"Merchant10", &TFormMain::edPagador, &TFormMain::plMarchant, 10, Qt::Key_A, "15", kRed, true},
        LengthRuleCase{"Merchant24", &TFormMain::edPagador, &TFormMain::plMarchant, 24, Qt::Key_A, "1", kRed, true},
        LengthRuleCase{"Merchant25", &TFormMain::edPagador, &TFormMain::plMarchant, 25, Qt::Key_A, "0", kBlue,
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// One starting identifier, the keys typed into it, and the text, count and colour that should
// result.
struct IdentifierCase {
    const char* name;
    QString text;
    QString typed; // "\b" is backspace
    QString expected;
    // Counted from the length before the last key: typing "ab1" ends with 25 - 2 = "23", although
    // three characters are in the field by then.
    const char* panelText; // "x": untouched
    QColor color;
};

class IdentifierRuleTest : public FormMainTest, public ::testing::WithParamInterface<IdentifierCase> {};

TEST_P(IdentifierRuleTest, TakesLettersAndDigitsUpToTwentyFive)
{
    const IdentifierCase& c = GetParam();
    TFormMain& w = open();
    w.EdTEXID->setText(c.text);
    w.EdTEXID->SetFontColor(kBlue);
    // A marker that is no number, so a refused key can be seen to leave the panel untouched.
    w.plTXID->setText("x");
    type(w.EdTEXID, c.typed);
    EXPECT_EQ(w.EdTEXID->text(), c.expected);
    EXPECT_EQ(w.plTXID->text(), c.panelText);
    EXPECT_EQ(w.EdTEXID->FontColor(), c.color);
}

// The colour, like the count, goes by the length before the key: with 18 characters there the next
// one turns the text red, with 17 it stays black. A full field refuses letters and takes
// backspace, and its panel says 0 in both cases.
INSTANTIATE_TEST_SUITE_P(
    Keys, IdentifierRuleTest,
    ::testing::Values(IdentifierCase{"LowerCaseBecomesUpper", "", "ab1", "AB1", "23", kBlack},
                      IdentifierCase{"BlankRefused", "AB", " ", "AB", "x", kBlue},
                      IdentifierCase{"HyphenRefused", "AB", "-", "AB", "x", kBlue},
                      IdentifierCase{"AccentRefused", "AB", QStringLiteral("é"), "AB", "x", kBlue},
                      IdentifierCase{"RedFromEighteen", QString(18, 'A'), "B", QString(18, 'A') + "B", "7", kRed},
                      IdentifierCase{"BlackBelowEighteen", QString(17, 'A'), "B", QString(17, 'A') + "B", "8", kBlack},
                      IdentifierCase{"FullRefusesLetters", QString(25, 'A'), "B", QString(25, 'A'), "0", kBlue},
                      IdentifierCase{"FullTakesBackspace", QString(25, 'A'), "\b", QString(24, 'A'), "0", kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, DescriptionRuleFollowsTheBudgetFromBeforeTheKey)
{
    TFormMain& w = open();
    // Nothing computed the budget yet: even backspace is refused.
    QChar key('A');
    // The handler takes the character by reference and refuses it by making it null.
    w.edDescritivoKeyPress(key);
    EXPECT_TRUE(key.isNull());

    // One key length, and what the rule does with a letter typed while that key is set.
    struct Row {
        int keyLength;
        bool passes;
        QColor color;
        const char* budgetAfter;
    };
    // "MECANICA DO ZE" has 14 characters: the budget is 55 - key - 14.
    for (const Row& row : {Row{39, true, kRed, "2"}, Row{40, false, kBlue, "1"}, Row{22, true, kBlack, "19"},
                           Row{23, true, kRed, "18"}}) {
        // With 39 characters of key 2 are left and the letter passes; with 40 just 1 is left and
        // it is refused. Red begins at 18 left, so the 22-character key with 19 left is still
        // black.
        SCOPED_TRACE(row.keyLength);
        // The two blanks at the end must count neither in the budget nor in the key field: both go
        // by the trimmed key.
        w.mChavePix = QString(row.keyLength, 'k') + "  ";
        // Sets the budget that the handler will decide by, so it has to run before the key.
        w.CalcChaveLivre(QString(row.keyLength, 'k'), w.edDescritivo->text());
        w.edDescritivo->SetFontColor(kBlue);
        QChar typed('B');
        w.edDescritivoKeyPress(typed);
        EXPECT_EQ(!typed.isNull(), row.passes);
        EXPECT_EQ(w.edDescritivo->FontColor(), row.color);
        EXPECT_EQ(w.plTextoLivre->text(), row.budgetAfter);
        EXPECT_EQ(w.edChavePixMonitor->text(), QString(row.keyLength, 'k'));
    }
    // Through the event system the panel follows as well.
    w.CalcChaveLivre("short", "");
    // The budget set just above would be 55 - 5 = 50. The key press computes it again from the
    // stored key of 23 characters and the 14 of the description, which gives 18.
    QTest::keyClick(w.edDescritivo, Qt::Key_Backspace);
    EXPECT_EQ(w.plTextoLivre->text(), QString::number(55 - int(w.mChavePix.trimmed().size()) - 14));
}

// An amount, the keys typed after it and the text they should leave.
struct CurrencyCase {
    const char* name;
    QString text;
    QString typed; // "\b" is backspace
    QString expected;
};

class CurrencyFieldTest : public FormMainTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyFieldTest, DigitsShiftInFromTheRight)
{
    const CurrencyCase& c = GetParam();
    TFormMain& w = open();
    w.edValorPix->setText(c.text);
    type(w.edValorPix, c.typed);
    EXPECT_EQ(w.edValorPix->text(), c.expected);
    // Refused characters are dropped without a word; just a text that is no number brings up a
    // message.
    EXPECT_TRUE(messages.isEmpty());
}

// Digits count as hundredths: 1, 2, 3 into 0,00 give 1,23. A backspace takes away the last
// character and leaves the comma in place, so 1,23 becomes 1,2. The next key lines the digits up
// again: a 4 gives 1,24, and a second backspace gives 0,12.
INSTANTIATE_TEST_SUITE_P(Sequences, CurrencyFieldTest,
                         ::testing::Values(CurrencyCase{"OneTwoThree", "0,00", "123", "1,23"},
                                           CurrencyCase{"BackspaceRemovesTheLastDigit", "1,23", "\b", "1,2"},
                                           CurrencyCase{"DigitAfterBackspace", "1,23", "\b4", "1,24"},
                                           CurrencyCase{"BackspaceAfterBackspace", "1,23", "\b\b", "0,12"},
                                           CurrencyCase{"DigitIntoEmpty", "", "7", "0,07"},
                                           CurrencyCase{"BackspaceInEmpty", "", "\b", "0,00"},
                                           CurrencyCase{"CommaMinusLetterRefused", "1,23", ",-a", "1,23"},
                                           CurrencyCase{"AnyNumberOfDigits", "1234567,89", "0", "12345678,90"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, AnAmountFieldHoldingNoNumberReportsAndIgnoresTheKey)
{
    TFormMain& w = open();
    // setText does not go through the key rule, which is how a text that is no amount gets into
    // the field.
    w.edValorPix->setText("1 2");
    type(w.edValorPix, "3");
    EXPECT_EQ(w.edValorPix->text(), "1 2");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("1 2"));
}

// A field in a state where its rule would refuse or change something, and its text after Tab.
struct TabCase {
    const char* name;
    EditField* TFormMain::*field;
    std::function<void(TFormMain&)> prepare;
    QString textAfter;
};

class TabKeyTest : public FormMainTest, public ::testing::WithParamInterface<TabCase> {};

// The rules see tab, but none of them may keep the user inside a field.
TEST_P(TabKeyTest, MovesTheFocusOnWhateverTheRuleSays)
{
    const TabCase& c = GetParam();
    TFormMain& w = open();
    EditField* field = w.*c.field;
    c.prepare(w);
    field->setFocus(Qt::OtherFocusReason);
    // A precondition: if the field never had the focus, the check after Tab would pass without
    // proving anything.
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), c.textAfter);
}

// The full fields would refuse a letter, yet Tab gets out of them with the text unchanged. In the
// amount the rule runs before the focus moves: the digits of "1,9" are read as 19 hundredths and
// become "0,19".
INSTANTIATE_TEST_SUITE_P(
    Fields, TabKeyTest,
    ::testing::Values(
        TabCase{"Identifier", &TFormMain::EdTEXID, [](TFormMain& w) { w.EdTEXID->setText("AB"); }, "AB"},
        TabCase{"FullCity", &TFormMain::edCidade, [](TFormMain& w) { w.edCidade->setText(QString(15, 'C')); },
                QString(15, 'C')},
        TabCase{"FullMerchant", &TFormMain::edPagador, [](TFormMain& w) { w.edPagador->setText(QString(25, 'M')); },
                QString(25, 'M')},
        // The budget was never computed, so the description takes no key at all.
        TabCase{"DescriptionWithoutBudget", &TFormMain::edDescritivo, [](TFormMain&) {}, "MECANICA DO ZE"},
        TabCase{"AmountReformats", &TFormMain::edValorPix, [](TFormMain& w) { w.edValorPix->setText("1,9"); },
                "0,19"}),
    [](const auto& info) { return std::string(info.param.name); });

// A character delivered by the input method, the field that receives it and the text that should
// be there afterwards.
struct ComposedCase {
    const char* name;
    EditField* TFormMain::*field;
    QString text;
    QString committed; // what a dead key or compose sequence delivers
    QString expected;
};

class ComposedCharacterTest : public FormMainTest, public ::testing::WithParamInterface<ComposedCase> {};

// Accents typed with dead keys (as on Brazilian keyboards) arrive through the input
// method, not as key presses; the rules must see them all the same.
TEST_P(ComposedCharacterTest, GoesThroughTheFieldsRule)
{
    const ComposedCase& c = GetParam();
    TFormMain& w = open();
    EditField* field = w.*c.field;
    field->setText(c.text);
    field->setFocus(Qt::OtherFocusReason);
    // A commit with no text still being composed is what arrives when a dead-key sequence is
    // finished.
    QInputMethodEvent commit;
    commit.setCommitString(c.committed);
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), c.expected);
    EXPECT_TRUE(messages.isEmpty());
}

// A commit may bring several characters and the rule judges them one by one: of "'e" the
// apostrophe is dropped and the letter enters as E. In the amount a digit shifts in as usual, so
// 1,23 and a 4 become 12,34.
INSTANTIATE_TEST_SUITE_P(
    Fields, ComposedCharacterTest,
    ::testing::Values(
        ComposedCase{"IdentifierRefusesAccent", &TFormMain::EdTEXID, "AB", QStringLiteral("É"), "AB"},
        ComposedCase{"IdentifierTakesLetter", &TFormMain::EdTEXID, "AB", "c", "ABC"},
        ComposedCase{"IdentifierKeepsOnlyWhatItTakes", &TFormMain::EdTEXID, "AB", QStringLiteral("'e"), "ABE"},
        ComposedCase{"AmountRefusesAccent", &TFormMain::edValorPix, "1,23", QStringLiteral("á"), "1,23"},
        ComposedCase{"AmountShiftsDigitIn", &TFormMain::edValorPix, "1,23", "4", "12,34"}),
    [](const auto& info) { return std::string(info.param.name); });

// Delete types no character: it never reaches a rule and always deletes.
TEST_F(FormMainTest, DeleteKeyIsNotATypedCharacter)
{
    TFormMain& w = open();
    for (EditField* field : {w.EdTEXID, w.edValorPix}) {
        SCOPED_TRACE(field == w.EdTEXID ? "EdTEXID" : "edValorPix");
        // The identifier's rule would refuse the comma if typed; setting the text directly lets
        // both fields start with the same content.
        field->setText("12,34");
        field->setFocus(Qt::OtherFocusReason);
        // With the cursor in front, Delete removes the 1. Had the amount's rule handled the key,
        // it would have formatted the digits again.
        field->setCursorPosition(0);
        // X11 and Wayland deliver Delete with the DEL character as its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(field->text(), "2,34");
    }
    EXPECT_TRUE(messages.isEmpty());
}

// One page of key fields and the key expected after switching to it.
struct PageCase {
    const char* name;
    int index;
    QString key;
};

class PageChangeTest : public FormMainTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageChangeTest, CopiesThePageKeyUntrimmedAndLeavesTheBudget)
{
    TFormMain& w = open();
    // Blanks around the key show that changing pages copies it without trimming.
    w.edChaveAleatoria->setText(" random ");
    // Setting the page that is already current changes nothing, so a different one must come
    // first. 4 - index gives that for the pages in the table; index 2 would give itself and has no
    // row.
    w.PagePix->setCurrentIndex(4 - GetParam().index); // a different page first
    w.PagePix->setCurrentIndex(GetParam().index);
    EXPECT_EQ(w.edChavePixMonitor->text(), GetParam().key);
    EXPECT_EQ(w.mChavePix, GetParam().key);
    // Still the starting text: a page change takes over the key but does not compute the budget.
    EXPECT_EQ(w.plTextoLivre->text(), "99");
}

// The telephone gets "+55" in front of its digits, and the CNPJ loses the points, slash and dash
// that its mask shows.
INSTANTIATE_TEST_SUITE_P(Pages, PageChangeTest,
                         ::testing::Values(PageCase{"Email", 0, kPlaceholderEmail},
                                           PageCase{"Telephone", 1, "+5511912345678"},
                                           PageCase{"Cnpj", 3, "12356456000125"},
                                           PageCase{"RandomKey", 4, " random "}),
                         [](const auto& info) { return std::string(info.param.name); });

// One key field that is left, with the key shown, the key stored and the budget expected.
struct ExitCase {
    const char* name;
    int page;
    // A plain function pointer, to which the captureless lambdas in the table convert. It returns
    // QWidget* because the key fields are of different classes.
    QWidget* (*field)(TFormMain&);
    // Null, as {} gives, means that the field keeps its default.
    QString text; // for the plain random-key field
    // The key as shown, without the blanks around it; the stored one below still has them.
    QString keyField;
    QString stored;
    const char* budget;
};

class KeyFieldExitTest : public FormMainTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(KeyFieldExitTest, TakesTheKeyAndComputesTheBudget)
{
    const ExitCase& c = GetParam();
    TFormMain& w = open();
    w.PagePix->setCurrentIndex(c.page);
    if (!c.text.isNull())
        w.edChaveAleatoria->setText(c.text);
    leave(c.field(w));
    EXPECT_EQ(w.edChavePixMonitor->text(), c.keyField);
    EXPECT_EQ(w.mChavePix, c.stored);
    EXPECT_EQ(w.plTextoLivre->text(), c.budget);
}

// The budget is 55 minus the trimmed key minus the 14 characters of the description: the
// telephone's 14 leave 27, the CPF's 11 leave 30, the random key's 23 leave 18 and the e-mail's 21
// leave 20. " k " counts as one character and leaves 40.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyFieldExitTest,
    ::testing::Values(
        ExitCase{"Telephone", 1, [](TFormMain& w) -> QWidget* { return w.edTelefone; }, {}, "+5511912345678", "+5511912345678", "27"},
        ExitCase{"Cpf", 2, [](TFormMain& w) -> QWidget* { return w.edCPF; }, {}, "12345678989", "12345678989", "30"},
        ExitCase{"RandomKey", 4, [](TFormMain& w) -> QWidget* { return w.edChaveAleatoria; }, "455a-5455b-65456c-5465d",
                 "455a-5455b-65456c-5465d", "455a-5455b-65456c-5465d", "18"},
        ExitCase{"BlanksAround", 4, [](TFormMain& w) -> QWidget* { return w.edChaveAleatoria; }, " k ", "k", " k ", "40"},
        ExitCase{"Email", 0, [](TFormMain& w) -> QWidget* { return w.edEmail; }, {}, kPlaceholderEmail, kPlaceholderEmail,
                 "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, LeavingTheDescriptionStoresTheTrimmedKey)
{
    TFormMain& w = open();
    w.PagePix->setCurrentIndex(4);
    w.edChaveAleatoria->setText(" k ");
    // Leaves " k " stored with its blanks; leaving the description afterwards is what trims it.
    leave(w.edChaveAleatoria);
    leave(w.edDescritivo);
    EXPECT_EQ(w.mChavePix, "k");
}

TEST_F(FormMainTest, EmailLettersBecomeLowerCase)
{
    TFormMain& w = open();
    w.edEmail->clear();
    type(w.edEmail, "Ana@X.com");
    EXPECT_EQ(w.edEmail->text(), "ana@x.com");
}

TEST_F(FormMainTest, AnIncompleteCpfKeepsTheFocusUntilCompletedOrUndone)
{
    TFormMain& w = open();
    w.PagePix->setCurrentIndex(2);
    // Taken after the page change, since that already sets the key to this page's number.
    const QString key = w.edChavePixMonitor->text();
    w.edCPF->setFocus(Qt::TabFocusReason);
    w.edCPF->selectAll();
    // Replaces the selected number by three digits, too few for the mask.
    QTest::keyClicks(w.edCPF, "123");
    EXPECT_FALSE(w.edCPF->hasAcceptableInput());

    w.edValorPix->setFocus(Qt::TabFocusReason);
    // The field takes the focus back in deferred work, so the events must be processed before the
    // focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edCPF);
    // The incomplete number must not have reached the key field.
    EXPECT_EQ(w.edChavePixMonitor->text(), key);
    ASSERT_EQ(messages.size(), 1);

    // Esc brings the digits back; then the field lets the focus go and gives its key.
    QTest::keyClick(w.edCPF, Qt::Key_Escape);
    EXPECT_EQ(w.edCPF->Digits(), "12345678989");
    w.edValorPix->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edValorPix);
    // Leaving now works and hands over the restored number as the key.
    EXPECT_EQ(w.mChavePix, "12345678989");
}

TEST_F(FormMainTest, UnderADecimalPointTheFirstStartShowsNoErrorAndAmountsUseThePoint)
{
    TFormMain& w = open(RegionalSettings{"."});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(w.edValorPix->text(), "1.90");
    // In the code the amount is object 54 with length 04, written with a point under either
    // setting.
    EXPECT_TRUE(w.EditResultPix->text().contains("54041.90"));
    type(w.edValorPix, "5");
    EXPECT_EQ(w.edValorPix->text(), "19.05");
}

// An amount at or past the limit, the keys typed into it and the text that should result.
struct TooLargeCase {
    const char* name;
    QString text;
    QString typed;
    QString expected;
};

class AmountLimitTest : public FormMainTest, public ::testing::WithParamInterface<TooLargeCase> {};

// Object 54 holds at most 13 characters: 9999999999.99 is the largest amount a code carries.
TEST_P(AmountLimitTest, DigitsGoUpToTheLargestAmountACodeCarries)
{
    const TooLargeCase& c = GetParam();
    TFormMain& w = open();
    w.edValorPix->setText(c.text);
    type(w.edValorPix, c.typed);
    EXPECT_EQ(w.edValorPix->text(), c.expected);
    // A digit that would pass the limit is dropped silently; the user gets no message for it.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// 9999999999.99 has 12 digits and a point, which makes 13 characters, so one more digit is not
// taken. A longer text set from outside takes no further digit either, but backspace still
// shortens it, so the user can get back below the limit.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountLimitTest,
    ::testing::Values(TooLargeCase{"UpToTheLimit", "999999999,99", "9", "9999999999,99"},
                      TooLargeCase{"PastTheLimitDropped", "9999999999,99", "9", "9999999999,99"},
                      TooLargeCase{"BackspaceAtTheLimit", "9999999999,99", "\b\b", "999999999,99"},
                      TooLargeCase{"NineteenDigitsTakeNoDigit", "12345678901234567,89", "1", "12345678901234567,89"},
                      TooLargeCase{"NineteenDigitsTakeBackspace", "12345678901234567,89", "\b", "12345678901234567,8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, AnAmountTooLargeForTheCodeIsRefusedAsTooLarge)
{
    TFormMain& w = open();
    const QString code = w.EditResultPix->text();
    // The first amount is one hundredth past the largest. The second has more hundredths than a
    // signed 64-bit integer can hold and must still be reported as too large, not as unreadable.
    for (const QString& amount : {QStringLiteral("10000000000,00"), QStringLiteral("1234567890123456789,00")}) {
        SCOPED_TRACE(amount.toStdString());
        // Each amount is checked for a single message of its own, so the previous one is removed.
        messages.clear();
        w.edValorPix->setText(amount);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("muito alto")) << messages[0].toStdString();
        EXPECT_EQ(w.EditResultPix->text(), code);
    }
    messages.clear();
    w.edValorPix->setText("9999999999,99");
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    // The largest amount fills object 54: length 13, then its 13 characters.
    EXPECT_TRUE(w.EditResultPix->text().contains("54139999999999.99"));
}

// One masked key field, with digits that complete it and digits that do not.
struct MaskedKeyCase {
    const char* name;
    int page;
    MaskedEdit* TFormMain::*field;
    QString typed;    // every required digit
    // The telephone's digits get "+55" in front; the other two keys are the digits themselves.
    QString key;      // the key those digits give
    QString partial;  // required digits missing
};

// Kept in an array by itself and passed to the suite with ValuesIn, so the three fields go through
// each test of MaskedKeyTest.
const MaskedKeyCase kMaskedKeyCases[] = {
    {"Telephone", 1, &TFormMain::edTelefone, "21987654321", "+5521987654321", "2198"},
    {"Cpf", 2, &TFormMain::edCPF, "98765432100", "98765432100", "987"},
    {"Cnpj", 3, &TFormMain::edCnpj, "11222333000181", "11222333000181", "1122"},
};

class MaskedKeyTest : public FormMainTest, public ::testing::WithParamInterface<MaskedKeyCase> {
protected:
    // Makes the field's page current first, because a field on a hidden page cannot take the
    // focus. The page change also takes that page's key, which the incomplete-value test relies
    // on.
    MaskedEdit* enter(TFormMain& w)
    {
        w.PagePix->setCurrentIndex(GetParam().page);
        MaskedEdit* field = w.*GetParam().field;
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return field;
    }

    // Empties the field and fills it from the left. The cursor is set back to the start, so the
    // digits go into the mask's first places and a short number leaves the last ones open.
    void retype(MaskedEdit* field, const QString& digits)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        field->setCursorPosition(0);
        QTest::keyClicks(field, digits);
    }
};

// Esc brings back what the field held when the user last entered it, not what it held at start.
TEST_P(MaskedKeyTest, EscRestoresWhatTheFieldHeldOnTheLastEntry)
{
    const MaskedKeyCase& c = GetParam();
    TFormMain& w = open();
    MaskedEdit* field = enter(w);
    retype(field, c.typed);
    leave(field);
    // The new number must have been taken before the second entry, or Esc would have nothing new
    // to bring back.
    ASSERT_EQ(w.mChavePix, c.key);

    // This second entry is the moment whose content Esc has to restore; the default from the start
    // would be the wrong answer.
    field->setFocus(Qt::TabFocusReason);
    field->setCursorPosition(0);
    // Spoils the number at its beginning, so the check on the digits fails if Esc does nothing.
    QTest::keyClick(field, Qt::Key_5);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->Digits(), c.typed);
    leave(field);
    EXPECT_EQ(w.mChavePix, c.key);
    EXPECT_EQ(w.edChavePixMonitor->text(), c.key);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The click that tried to take the focus from an incomplete field does nothing.
TEST_P(MaskedKeyTest, AFieldThatKeepsTheFocusStopsTheClick)
{
    const MaskedKeyCase& c = GetParam();
    TFormMain& w = open();
    const QString code = w.EditResultPix->text();
    MaskedEdit* field = enter(w);
    retype(field, c.partial);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    QApplication::processEvents();
    // One message, about the incomplete number. A second one would mean that the click had reached
    // the button as well.
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_FALSE(messages[0].contains("sucesso"));
    EXPECT_EQ(w.EditResultPix->text(), code);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A value with required digits missing (here from the settings) never becomes the key.
TEST_P(MaskedKeyTest, AnIncompleteValueIsNeverTheKey)
{
    // The three fields are stored short in the same run; each row then looks at its own.
    writeSettings({QStringLiteral("edTelefone: 2198"), QStringLiteral("edCPF: 987"), QStringLiteral("EdCNPJ: 1122")});
    TFormMain& w = open();
    MaskedEdit* field = enter(w);
    // Making the page current already asks for its key, and an incomplete number gives an empty
    // one.
    EXPECT_EQ(w.edChavePixMonitor->text(), "");
    EXPECT_EQ(w.mChavePix, "");
    // The user typed nothing here, so the field lets the focus go without a message, unlike one
    // that was left half typed.
    leave(field);
    EXPECT_EQ(w.edChavePixMonitor->text(), "");
    EXPECT_EQ(w.mChavePix, "");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // The empty key then stops the generation with the message for a missing key.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Chave PIX inválida."});
}

INSTANTIATE_TEST_SUITE_P(Fields, MaskedKeyTest, ::testing::ValuesIn(kMaskedKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });


TEST_F(FormMainTest, TheTelephoneAreaCodeIsOptional)
{
    TFormMain& w = open();
    w.PagePix->setCurrentIndex(1);
    w.edTelefone->setFocus(Qt::TabFocusReason);
    w.edTelefone->selectAll();
    QTest::keyClick(w.edTelefone, Qt::Key_Delete);
    // In "(__)_____-____" position 4 is the first place after the bracket, so the nine digits
    // leave the area code empty.
    w.edTelefone->setCursorPosition(4);
    QTest::keyClicks(w.edTelefone, "912345678");
    leave(w.edTelefone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Nine digits count as complete, and "+55" is followed directly by them.
    EXPECT_EQ(w.edChavePixMonitor->text(), "+55912345678");
}

TEST_F(FormMainTest, StretchAndColoursShowAtTheNextGeneration)
{
    TFormMain& w = open();
    const QImage before = w.QrCodeImg->Picture();
    // Both settings are changed together, and neither may show before the button is pressed.
    w.cbCheckBox->setChecked(true);
    w.qrsymbolColor->Select(Qt::red);
    EXPECT_FALSE(w.QrCodeImg->Stretch());
    EXPECT_EQ(w.QrCodeImg->Picture(), before);

    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_TRUE(w.QrCodeImg->Stretch());
    const QImage after = w.QrCodeImg->Picture();
    EXPECT_EQ(after.size(), before.size()) << "stretching shows, the picture stays natural";
    // Red modules make the picture no longer grey, which shows that the chosen colour was used.
    EXPECT_TRUE(after.allGray() == false);
    // Renders the widget itself, since the stretching happens on display and the stored picture
    // keeps its size.
    const QImage shown = w.QrCodeImg->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white)) << "stretched over the whole box";
    // Still decodes to the same text when drawn in red.
    EXPECT_EQ(QString::fromStdString(decodeImage(after).at(0).bytes), w.EditResultPix->text());
}

TEST_F(FormMainTest, ThePictureIsOneSymbolAtThreePixelsPerModule)
{
    writeSettings({"edChavePix: 12345678989"});
    TFormMain& w = open();
    // 137 bytes need version 7: 45 modules and a four-module quiet zone each side.
    EXPECT_EQ(w.QrCodeImg->Picture().size(), QSize(159, 159));
    const auto decoded = decodeImage(w.QrCodeImg->Picture());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), kExampleCode);
}

TEST_F(FormMainTest, CopyTextPutsTheCodeOnTheClipboard)
{
    TFormMain& w = open();
    // Cleared first, so that an earlier text on the clipboard cannot make the test pass.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w.btrnCopyQrCodeCode, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), w.EditResultPix->text());
    EXPECT_EQ(messages, QStringList{"Código Pix Copiado para Área de Transferência"});
}

TEST_F(FormMainTest, CopyPictureIsTheUnscaledSymbolTopLeftOnWhite)
{
    writeSettings({"edChavePix: 12345678989"});
    TFormMain& w = open();
    w.cbCheckBox->setChecked(true);
    // Generates again so that the stretch setting takes effect; with false it adds no success
    // message, as the list at the end shows.
    w.GeraPix(false);
    QTest::mouseClick(w.btrnCopyQrCodeImg, Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    // The size of the picture box, although the symbol itself is 159 pixels square.
    ASSERT_EQ(copied.size(), QSize(208, 197));
    const QImage& picture = w.QrCodeImg->Picture();
    // Both sides are brought to one pixel format, because QImage may call images of different
    // formats unequal even when they look the same.
    EXPECT_EQ(copied.copy(0, 0, 159, 159).convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    // A point outside the 159-pixel symbol but inside the box: the space around it must be filled
    // with white.
    EXPECT_EQ(copied.pixelColor(200, 190), QColor(Qt::white));
    EXPECT_EQ(messages, QStringList{"Imagem do QrCode copiado com sucesso.\n Cole em seu aplicativo."});
}

TEST_F(FormMainTest, SavingWritesARealPngBesideTheProgram)
{
    TFormMain& w = open();
    EXPECT_FALSE(w.btnSalvarQrCode->isEnabled());
    // The button is disabled at the start and would ignore a click, so its handler is called
    // directly. The second call has to replace the file that the first one wrote.
    w.btnSalvarQrCodeClick();
    w.btnSalvarQrCodeClick();
    QFile file(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The eight bytes that open a PNG file, so the format is checked and not just the name.
    EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage saved(file.fileName());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), w.QrCodeImg->Picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(messages, QStringList(2, "Imagem do QrCode salva na pasta do programa"));

    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    // Called directly, the handler lets the exception out when the folder is gone. In the next
    // test the failure comes through a click and ends up as a message.
    EXPECT_THROW(w.btnSalvarQrCodeClick(), std::runtime_error);
}

// A write that fails half way (here: the file size limit, as a full disk would) keeps
// the picture saved before, leaves no partial file behind and is reported.
TEST_F(FormMainTest, AFailedSaveKeepsTheOldPictureAndIsReported)
{
    TFormMain& w = open();
    // Saves without a message, so the single message expected at the end can come from the failed
    // attempt alone.
    w.SaveQrCodePicture();
    QFile saved(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    // Well above the 100 bytes allowed below, so the next write is sure to be cut off before its
    // end.
    ASSERT_GT(before.size(), 200);

    // A disabled button would ignore the click, and the test would pass without a write.
    w.btnSalvarQrCode->setEnabled(true);
    {
        // By default this signal ends the process when a file passes the limit. Ignored, it lets
        // the write fail with an error that the program can handle.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
        // Just the soft limit is lowered. The hard one stays as it was, so the old value can be
        // set again without special rights.
        const rlimit small{100, limit.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QTest::mouseClick(w.btnSalvarQrCode, Qt::LeftButton);
        // Restored straight after the click, because the limit holds for the whole process and
        // would hit later writes too.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
    }

    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains("Qrcode.png")) << messages[0].toStdString();
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Byte for byte the file from before, so the failed write never touched it.
    EXPECT_EQ(saved.readAll(), before);
    // The saved picture is the one file in the folder: no partial or temporary file is left.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Qrcode.png"});
}

// A stored validator address and what the button should hand to the browser.
struct ValidatorCase {
    const char* name;
    // Null leaves the entry out of the settings, which makes the window use its default address.
    QString stored; // null: no entry
    // Null means that nothing may be opened and one message is expected instead.
    QString opened; // null: refused
};

class ValidateButtonTest : public FormMainTest, public ::testing::WithParamInterface<ValidatorCase> {};

TEST_P(ValidateButtonTest, OpensOnlyWebAddresses)
{
    if (!GetParam().stored.isNull())
        writeSettings({"UrlValidadorPix: " + GetParam().stored});
    TFormMain& w = open();
    QTest::mouseClick(w.btnValidar, Qt::LeftButton);
    if (GetParam().opened.isNull()) {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(messages.size(), 1);
    } else {
        EXPECT_EQ(opened, QList<QUrl>{QUrl(GetParam().opened)});
        EXPECT_TRUE(messages.isEmpty());
    }
}

// Addresses with http and https are opened, whether built in or configured. A file address or a
// program path from the settings is refused, so the entry cannot be used to start something on the
// computer.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ValidateButtonTest,
    ::testing::Values(ValidatorCase{"Default", {}, "https://pix.nascent.com.br/tools/pix-qr-decoder/"},
                      ValidatorCase{"Configured", "http://127.0.0.1/pix", "http://127.0.0.1/pix"},
                      ValidatorCase{"LocalFile", "file:///etc/passwd", {}},
                      ValidatorCase{"Program", "/usr/bin/xterm", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, ExitShowsTheCreditsThenClosesAndSaves)
{
    TFormMain& w = open();
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Dovrel"));
    // By the time the click returns, the message has been given and the window is closed, so the
    // settings can be read directly.
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(settingsLines().size(), 4 + kWritingOrder.size());
}

TEST_F(FormMainTest, WindowHasItsFixedLayout)
{
    TFormMain& w = open();
    EXPECT_EQ(w.windowTitle(), "Gerador PIX - Dovrel");
    EXPECT_EQ(w.size(), QSize(478, 601));
    // Equal minimum and maximum sizes keep the user from resizing the window; the controls have
    // fixed positions.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // 208 by 197 is also the size of the image that the copy button puts on the clipboard.
    EXPECT_EQ(w.QrCodeImg->geometry(), QRect(1, 1, 208, 197));
    EXPECT_EQ(w.EditResultPix->geometry(), QRect(19, 513, 451, 21));
    EXPECT_EQ(w.Button4->geometry(), QRect(319, 540, 70, 45));
    EXPECT_EQ(w.Button4->text(), "E-mail");
    EXPECT_EQ(w.Button4->toolTip(), "Envia e-mail com imagem in-line ");
    EXPECT_FALSE(w.Button4->icon().isNull());
    EXPECT_TRUE(w.edChavePixMonitor->isReadOnly());
    EXPECT_EQ(w.plCidade->toolTip(), "Restando");
}

} // namespace

int main(int argc, char* argv[])
{
    // Widgets need an application object, so it is created before any test runs and lives until
    // the last has finished. Qt takes its own options out of the arguments first and leaves the
    // rest to gtest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Not zero when a test fails, which is how the caller learns of it.
    return RUN_ALL_TESTS();
}
