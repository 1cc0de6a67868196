// The entry rules of the typed fields: lengths, colours, panels, the budget and the
// currency entry of the amount.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "brcode/BrCode.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace {

// Read-only fields: typing changes nothing, but the rules colour the text and count.
struct LengthRuleCase {
    // length is the size of the text put in the field before the key; panelText is what remains of
    // the limit for that text, without the new key.
    const char* name;
    const char* field;
    const char* panel;
    int length;
    int key;
    const char* panelText;
    QColor color; // kBlue: left as it was
    bool passes;
};

class LengthRuleTest : public FormMainTest, public ::testing::WithParamInterface<LengthRuleCase> {};

// The rule is exercised twice: by a real key event, for the panel and colour, and by a direct
// call, for whether the key would be let through.
TEST_P(LengthRuleTest, ColoursCountsAndLimits)
{
    const LengthRuleCase& c = GetParam();
    open();
    auto* field = find<EditField>(c.field);
    field->setText(QString(c.length, 'A'));
    // The rule paints only red or black, so blue still being there shows that it left the colour
    // alone.
    field->SetFontColor(kBlue);
    QTest::keyClick(field, Qt::Key(c.key));
    EXPECT_EQ(field->text().size(), c.length);
    EXPECT_EQ(find<QLabel>(c.panel)->text(), c.panelText);
    EXPECT_EQ(field->FontColor(), c.color);

    // The field is read-only, so its text cannot tell an accepted key from a refused one; a null
    // QChar from FilterKey means refused. Key_A has the same value as the letter A, but
    // Key_Backspace is not a character code, hence the 8.
    const QChar key = field->FilterKey(QChar(c.key == Qt::Key_Backspace ? 8 : c.key));
    EXPECT_EQ(!key.isNull(), c.passes);
}

// The city limit is 15 and the merchant limit 25; both turn red from 10 characters on. Nine
// characters of city show 15 - 9 = 6 in black, ten show 5 in red. At the limit letters are refused
// and the colour stays, but backspace still passes. A text already too long counts below zero: 15
// - 17 = -2.
INSTANTIATE_TEST_SUITE_P(
    Limits, LengthRuleTest,
    ::testing::Values(LengthRuleCase{"City9", "edCidade", "plCidade", 9, Qt::Key_A, "6", kBlack, true},
                      LengthRuleCase{"City10", "edCidade", "plCidade", 10, Qt::Key_A, "5", kRed, true},
                      LengthRuleCase{"City14", "edCidade", "plCidade", 14, Qt::Key_A, "1", kRed, true},
                      LengthRuleCase{"City15", "edCidade", "plCidade", 15, Qt::Key_A, "0", kBlue, false},
                      LengthRuleCase{"City15Backspace", "edCidade", "plCidade", 15, Qt::Key_Backspace, "0", kBlue,
                                     true},
                      LengthRuleCase{"City17", "edCidade", "plCidade", 17, Qt::Key_A, "-2", kBlue, false},
                      LengthRuleCase{"Merchant9", "edPagador", "plMarchant", 9, Qt::Key_A, "16", kBlack, true},
                      LengthRuleCase{"Merchant10", "edPagador", "plMarchant", 10, Qt::Key_A, "15", kRed, true},
                      LengthRuleCase{"Merchant24", "edPagador", "plMarchant", 24, Qt::Key_A, "1", kRed, true},
                      LengthRuleCase{"Merchant25", "edPagador", "plMarchant", 25, Qt::Key_A, "0", kBlue, false}),
    [](const auto& info) { return std::string(info.param.name); });

// panelText and color describe the state after the last key in typed, not after each one.
struct IdentifierCase {
    const char* name;
    QString text;
    QString typed; // "\b" is backspace
    QString expected;
    const char* panelText; // "x": untouched
    QColor color;
};

class IdentifierRuleTest : public FormMainTest, public ::testing::WithParamInterface<IdentifierCase> {};

TEST_P(IdentifierRuleTest, TakesLettersAndDigitsUpToTwentyFive)
{
    const IdentifierCase& c = GetParam();
    open();
    auto* txid = find<EditField>("EdTEXID");
    auto* panel = find<QLabel>("plTXID");
    txid->setText(c.text);
    txid->SetFontColor(kBlue);
    // Together with the blue font this tells a key refused outright, which leaves both markers,
    // from one refused because the field is full, which updates the panel but not the colour.
    panel->setText("x");
    type(txid, c.typed);
    EXPECT_EQ(txid->text(), c.expected);
    EXPECT_EQ(panel->text(), c.panelText);
    EXPECT_EQ(txid->FontColor(), c.color);
}

// The panel counts the text before the last key: typing ab1 into an empty field ends with 25 - 2 =
// 23, though three characters are there. Likewise 18 characters plus one show 25 - 18 = 7 in red,
// 17 plus one show 8 in black, and a backspace in a full field shows 0 while 24 remain.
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
    auto* description = find<EditField>("edDescritivo");
    auto* budget = find<QLabel>("plTextoLivre");
    // Nothing computed the budget yet: even backspace is refused.
    QChar key = description->FilterKey(QChar('A'));
    // A null character is a refusal. Opening the window is not enough to make the description
    // editable; the key below has to be taken first.
    EXPECT_TRUE(key.isNull());

    // budgetAfter is the panel's text once the key has been through the rule, whether it was
    // passed or refused.
    struct Row {
        int keyLength;
        bool passes;
        QColor color;
        const char* budgetAfter;
    };
    // "MECANICA DO ZE" has 14 characters: the budget is 55 - key - 14.
    for (const Row& row : {Row{39, true, kRed, "2"}, Row{40, false, kBlue, "1"}, Row{22, true, kBlack, "19"},
                           Row{23, true, kRed, "18"}}) {
        // Names the key length in a failure message, since all rows share the same checks.
        SCOPED_TRACE(row.keyLength);
        // The two trailing blanks must count for nothing. With 39 letters the budget is 55 - 39 -
        // 14 = 2; counting the blanks would make it 0.
        takeRandomKey(QString(row.keyLength, 'k') + "  ");
        description->SetFontColor(kBlue);
        // Calling the rule directly inserts nothing, so the description keeps its 14 characters
        // for every row. A budget of 2 passes and 1 is refused; 19 is black and 18 red. The
        // 22-letter row follows the refused one and passes, so a refusal does not last.
        const QChar typed = description->FilterKey(QChar('B'));
        EXPECT_EQ(!typed.isNull(), row.passes);
        EXPECT_EQ(description->FontColor(), row.color);
        EXPECT_EQ(budget->text(), row.budgetAfter);
        EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), QString(row.keyLength, 'k'));
    }
    // Through the event system the panel follows as well.
    takeRandomKey("short");
    QTest::keyClick(description, Qt::Key_Backspace);
    // The key has 5 characters, so the panel shows 55 - 5 - 14 = 36. The 14 is the length before
    // the backspace takes effect.
    EXPECT_EQ(budget->text(), QString::number(55 - int(w.ChavePix().trimmed().size()) - 14));
}

// text is placed with setText, which does not go through the key rule, so a case can start from
// amounts that typing could not produce.
struct CurrencyCase {
    const char* name;
    QString text;
    QString typed; // "\b" is backspace
    QString expected;
};

class CurrencyFieldTest : public FormMainTest, public ::testing::WithParamInterface<CurrencyCase> {};

// A digit goes in at the right and the comma moves: 0,00 becomes 0,01, 0,12 and 1,23 for the keys
// 123. Backspace on 1,23 leaves 1,2 with the comma where it was; a 4 then gives 1,24, whereas a
// second backspace only regroups the digits 12 as 0,12.
TEST_P(CurrencyFieldTest, DigitsShiftInFromTheRight)
{
    const CurrencyCase& c = GetParam();
    open();
    auto* amount = find<EditField>("edValorPix");
    amount->setText(c.text);
    type(amount, c.typed);
    EXPECT_EQ(amount->text(), c.expected);
    // Refused keys and digits past the limit are dropped silently; a message would interrupt the
    // typing.
    EXPECT_TRUE(messages.isEmpty());
}

// Object 54 holds at most 13 characters: digits stop at 9999999999.99; longer texts
// (from the settings) still take backspace.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CurrencyFieldTest,
    ::testing::Values(CurrencyCase{"OneTwoThree", "0,00", "123", "1,23"},
                      CurrencyCase{"BackspaceRemovesTheLastDigit", "1,23", "\b", "1,2"},
                      CurrencyCase{"DigitAfterBackspace", "1,23", "\b4", "1,24"},
                      CurrencyCase{"BackspaceAfterBackspace", "1,23", "\b\b", "0,12"},
                      CurrencyCase{"DigitIntoEmpty", "", "7", "0,07"},
                      CurrencyCase{"BackspaceInEmpty", "", "\b", "0,00"},
                      CurrencyCase{"CommaMinusLetterRefused", "1,23", ",-a", "1,23"},
                      CurrencyCase{"AnyNumberOfDigits", "1234567,89", "0", "12345678,90"},
                      CurrencyCase{"UpToTheLimit", "999999999,99", "9", "9999999999,99"},
                      CurrencyCase{"PastTheLimitDropped", "9999999999,99", "9", "9999999999,99"},
                      CurrencyCase{"BackspaceAtTheLimit", "9999999999,99", "\b\b", "999999999,99"},
                      CurrencyCase{"NineteenDigitsTakeNoDigit", "12345678901234567,89", "1", "12345678901234567,89"},
                      CurrencyCase{"NineteenDigitsTakeBackspace", "12345678901234567,89", "\b", "12345678901234567,8"}),
    [](const auto& info) { return std::string(info.param.name); });

// How the amount is selected before the keys: as Tab leaves it (all of it), as
// Shift+Home from the end does, only its first digit, or not at all.
enum class AmountSelection { None, ByTab, ShiftHome, FirstDigit };

// codeAmount is compared with the amount read back from the generated code. A zero amount is
// expected as nothing, because the code then carries no amount at all.
struct OverwriteCase {
    const char* name;
    QString text;
    AmountSelection selection;
    QString typed; // "\b" Backspace, "\x7f" Delete; Enter follows
    QString expected;
    std::optional<std::string> codeAmount; // as the code writes it; nothing: left out
};

class AmountSelectionTest : public FormMainTest, public ::testing::WithParamInterface<OverwriteCase> {};

// The field shows a selected amount as about to be replaced: what is typed over all of
// it replaces it, and Enter makes the code of the amount on screen.
TEST_P(AmountSelectionTest, TypingOverTheWholeAmountReplacesIt)
{
    const OverwriteCase& c = GetParam();
    open();
    auto* amount = find<EditField>("edValorPix");
    amount->setText(c.text);
    switch (c.selection) {
    case AmountSelection::None:
        // This focus reason selects nothing, unlike Tab, so the case begins with the cursor after
        // the text.
        amount->setFocus(Qt::OtherFocusReason);
        break;
    case AmountSelection::ByTab:
        amount->setFocus(Qt::TabFocusReason);
        // Without this check a case could go on with nothing selected and test plain appending
        // instead.
        ASSERT_EQ(amount->selectedText(), c.text);
        break;
    case AmountSelection::ShiftHome:
        amount->setFocus(Qt::OtherFocusReason);
        // End comes first so that Shift+Home runs back over the whole text. The selection is then
        // made from right to left, the opposite direction to selecting from the start.
        QTest::keyClick(amount, Qt::Key_End);
        QTest::keyClick(amount, Qt::Key_Home, Qt::ShiftModifier);
        ASSERT_EQ(amount->selectedText(), c.text);
        break;
    case AmountSelection::FirstDigit:
        // Only the 1 of 1,90 is selected, which must not count as replacing the amount.
        amount->setSelection(0, 1);
        break;
    }
    type(amount, c.typed);
    EXPECT_EQ(amount->text(), c.expected);

    // Enter in the amount field generates just as the button does, so the field and the code can
    // be compared for the same amount.
    type(amount, "\r");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.back().startsWith("Novo PIX criado com sucesso !")) << messages.back().toStdString();
    // The code is parsed rather than searched, so the test also covers its validity and tells a
    // missing amount from a zero one.
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_TRUE(code.valid());
    EXPECT_EQ(code.amount, c.codeAmount);
}

// Over a selected 1,90 the keys 1250 give 0,01, 0,12, 1,25 and 12,50: only the first replaces, the
// others shift in. Unselected, the same keys give 19,01, 190,12, 1901,25 and 19012,50. A backspace
// without selection leaves 1,9 on screen, which the code reads as 1.90.
INSTANTIATE_TEST_SUITE_P(
    Selections, AmountSelectionTest,
    ::testing::Values(
        OverwriteCase{"FirstDigitStartsANewAmount", "1,90", AmountSelection::ByTab, "1", "0,01", "0.01"},
        OverwriteCase{"FollowingDigitsShiftIn", "1,90", AmountSelection::ByTab, "1250", "12,50", "12.50"},
        OverwriteCase{"ShiftHomeSelectsAll", "1,90", AmountSelection::ShiftHome, "125", "1,25", "1.25"},
        OverwriteCase{"BackspaceClears", "1,90", AmountSelection::ByTab, "\b", "0,00", std::nullopt},
        OverwriteCase{"DeleteClears", "1,90", AmountSelection::ShiftHome, "\x7f", "0,00", std::nullopt},
        OverwriteCase{"ClearedThenTyped", "1,90", AmountSelection::ByTab, "\b25", "0,25", "0.25"},
        OverwriteCase{"ClearingZeroKeepsZero", "0,00", AmountSelection::ByTab, "\b", "0,00", std::nullopt},
        OverwriteCase{"AnUnreadableTextIsReplaced", "1 2", AmountSelection::ByTab, "5", "0,05", "0.05"},
        OverwriteCase{"RefusedKeysLeaveIt", "1,90", AmountSelection::ByTab, ",-a", "1,90", "1.90"},
        // Without the whole amount selected, digits are typed at the end as always.
        OverwriteCase{"NoSelectionAppends", "1,90", AmountSelection::None, "1250", "19012,50", "19012.50"},
        OverwriteCase{"PartOfItSelectedAppends", "1,90", AmountSelection::FirstDigit, "5", "19,05", "19.05"},
        OverwriteCase{"BackspaceWithoutSelection", "1,90", AmountSelection::None, "\b", "1,9", "1.90"},
        OverwriteCase{"DeleteAtTheEndDeletesNothing", "1,90", AmountSelection::None, "\x7f", "1,90", "1.90"}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing selected the digit would have to be added to a text that is no number. The field
// reports that text and keeps it; when all of it is selected, as in AnUnreadableTextIsReplaced, it
// is simply overwritten.
TEST_F(FormMainTest, AnAmountFieldHoldingNoNumberReportsAndIgnoresTheKey)
{
    open();
    auto* amount = find<EditField>("edValorPix");
    amount->setText("1 2");
    type(amount, "3");
    EXPECT_EQ(amount->text(), "1 2");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("1 2"));
}

struct TabCase {
    const char* name;
    const char* field;
    QString text; // null: left as loaded
    QString textAfter;
};

class TabKeyTest : public FormMainTest, public ::testing::WithParamInterface<TabCase> {};

// The rules see tab, but none of them may keep the user inside a field.
TEST_P(TabKeyTest, MovesTheFocusOnWhateverTheRuleSays)
{
    const TabCase& c = GetParam();
    open();
    auto* field = find<EditField>(c.field);
    if (!c.text.isNull())
        field->setText(c.text);
    field->setFocus(Qt::OtherFocusReason);
    // Had the field never received the focus, the check after Tab would pass without proving
    // anything.
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), c.textAfter);
}

// The city and merchant texts are at their limits of 15 and 25, where a letter is refused. In the
// amount, Tab also regroups the digits: 1,9 holds 19, which becomes 0,19.
INSTANTIATE_TEST_SUITE_P(
    Fields, TabKeyTest,
    ::testing::Values(TabCase{"Identifier", "EdTEXID", "AB", "AB"},
                      TabCase{"FullCity", "edCidade", QString(15, 'C'), QString(15, 'C')},
                      TabCase{"FullMerchant", "edPagador", QString(25, 'M'), QString(25, 'M')},
                      // The budget was never computed, so the description takes no key at all.
                      TabCase{"DescriptionWithoutBudget", "edDescritivo", {}, "MECANICA DO ZE"},
                      TabCase{"AmountReformats", "edValorPix", "1,9", "0,19"}),
    [](const auto& info) { return std::string(info.param.name); });

// committed may hold several characters, because one commit can deliver more than one.
struct ComposedCase {
    const char* name;
    const char* field;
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
    open();
    auto* field = find<EditField>(c.field);
    field->setText(c.text);
    field->setFocus(Qt::OtherFocusReason);
    // A commit event carries text but no key code, so code that handles only key presses would
    // miss it.
    QInputMethodEvent commit;
    commit.setCommitString(c.committed);
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), c.expected);
    EXPECT_TRUE(messages.isEmpty());
}

// A commit is filtered character by character, not taken or refused whole: of 'e the apostrophe is
// dropped and the e enters as E. In the amount, 4 shifts into 1,23 and gives 12,34.
INSTANTIATE_TEST_SUITE_P(
    Fields, ComposedCharacterTest,
    ::testing::Values(ComposedCase{"IdentifierRefusesAccent", "EdTEXID", "AB", QStringLiteral("É"), "AB"},
                      ComposedCase{"IdentifierTakesLetter", "EdTEXID", "AB", "c", "ABC"},
                      ComposedCase{"IdentifierKeepsOnlyWhatItTakes", "EdTEXID", "AB", QStringLiteral("'e"), "ABE"},
                      ComposedCase{"AmountRefusesAccent", "edValorPix", "1,23", QStringLiteral("á"), "1,23"},
                      ComposedCase{"AmountShiftsDigitIn", "edValorPix", "1,23", "4", "12,34"}),
    [](const auto& info) { return std::string(info.param.name); });

// Delete types no character: it never reaches a rule and always deletes.
TEST_F(FormMainTest, DeleteKeyIsNotATypedCharacter)
{
    open();
    for (const char* name : {"EdTEXID", "edValorPix"}) {
        SCOPED_TRACE(name);
        auto* field = find<EditField>(name);
        // The comma is one the identifier's rule refuses when typed; setText places it anyway, so
        // both fields start from the same text.
        field->setText("12,34");
        field->setFocus(Qt::OtherFocusReason);
        // Delete removes the character after the cursor, so it has to stand before the 1 for 2,34
        // to remain.
        field->setCursorPosition(0);
        // X11 and Wayland deliver Delete with the DEL character as its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(field, &press);
        EXPECT_EQ(field->text(), "2,34");
    }
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
