// "Dados do recebedor...", amount zero, and the window from the keyboard.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/RecipientDialog.h"
#include "brcode/BrCode.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// One row of the rule table: what is typed into one dialog field, and the text, carried line,
// count and colour expected afterwards.
struct DialogRuleCase {
    // Becomes the suffix of the test's name through the lambda below, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    // Object name with a two-character prefix. The test skips those two characters to build the
    // label names: "edCidade" gives "lbCidadeNoCodigo" and "plCidade".
    const char* field;
    QString typed;
    QString text;    // what the field then holds
    QString carried; // the line under it; empty when there is none
    // Goes below zero when a name or city is longer than the code allows: 19 characters typed for
    // a limit of 15 give "-4".
    QString left;    // its count of characters left
    bool red;
};

class RecipientDialogRuleTest : public ::testing::TestWithParam<DialogRuleCase> {};

// The window's rules: upper case, the code's ASCII, the same lengths, and the description
// within the budget it shares with an 11-character key (55 - 11 = 44). Name and city stay
// as typed and the line under them says what the code will carry; the description takes
// the code's form as it is typed.
TEST_P(RecipientDialogRuleTest, ShowsTheFieldAsTheCodeWillCarryIt)
{
    const DialogRuleCase& c = GetParam();
    RecipientDialog dialog({"ZEZINHO", "CURITIBA", "MECANICA DO ZE"}, 11);
    // Shown without running it modally, so the test keeps control and can drive the fields itself.
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // The dialog opens with the sample values; without clearing, the typed text would mix with
    // them and the counts would be off.
    field->clear();
    type(field, c.typed);
    EXPECT_EQ(field->text(), c.text);
    // The pointer addition drops the "ed" prefix. The result may be null, which the next line
    // treats the same as a hidden label.
    auto* carried = dialog.findChild<QLabel*>(QStringLiteral("lb") + QLatin1String(c.field + 2) + "NoCodigo");
    // isVisibleTo asks whether the label would show together with the dialog, so the answer does
    // not depend on the window really being on screen.
    const bool shown = carried && carried->isVisibleTo(&dialog);
    // Checked both ways: the line must also be absent when the field already reads as the code
    // will, as "CAMPINAS" does.
    EXPECT_EQ(shown, !c.carried.isEmpty());
    if (shown) {
        EXPECT_EQ(carried->text(), "No código: " + c.carried);
    }
    auto* left = dialog.findChild<QLabel*>(QStringLiteral("pl") + QLatin1String(c.field + 2));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), c.left);
    EXPECT_EQ(field->palette().color(QPalette::Text), c.red ? kRed : kBlack);
}

// Counts are the limit minus the typed length. City, limit 15: "campo largo" has 11, so 4 are left
// and the text is red, as it is from 10 characters up. Name, limit 25: "Padaria" has 7, so 18 are
// left and it is black. Description, budget 44: 25 typed characters leave 19, and 50 typed ones
// are held at 44.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecipientDialogRuleTest,
    ::testing::Values(
        DialogRuleCase{"CityAsTheCodeCarriesIt", "edCidade", "CAMPINAS", "CAMPINAS", "", "7", false},
        DialogRuleCase{"CityAccentsAndLowerCase", "edCidade", "são joão", "são joão", "SAO JOAO", "7", false},
        DialogRuleCase{"CityRedFromTen", "edCidade", "campo largo", "campo largo", "CAMPO LARGO", "4", true},
        DialogRuleCase{"CityCutAtFifteen", "edCidade", QString::fromUtf8("SÃO JOSÉ DOS CAMPOS"),
                       QString::fromUtf8("SÃO JOSÉ DOS CAMPOS"), "SAO JOSE DOS CA", "-4", true},
        DialogRuleCase{"CityAtMost15", "edCidade", QString(20, 'x'), QString(20, 'x'), QString(15, 'X'), "-5", true},
        DialogRuleCase{"NameAtMost25", "edPagador", QString(30, 'a'), QString(30, 'a'), QString(25, 'A'), "-5", true},
        DialogRuleCase{"NameBlackBelowTen", "edPagador", "Padaria", "Padaria", "PADARIA", "18", false},
        DialogRuleCase{"NameAccents", "edPagador", QString::fromUtf8("AÇOUGUE SÃO JOÃO"),
                       QString::fromUtf8("AÇOUGUE SÃO JOÃO"), "ACOUGUE SAO JOAO", "9", true},
        DialogRuleCase{"DescriptionWithinBudget", "edDescritivo", QString(50, 'd'), QString(44, 'D'), "", "0", true},
        DialogRuleCase{"DescriptionAccents", "edDescritivo", "conserto de bicicleta ção", "CONSERTO DE BICICLETA CAO",
                       "", "19", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What a screen reader hears of the controls the dialog adds to its fields.
TEST(RecipientDialogTest, TheCodeLinesAndTheCheckBoxAreNamed)
{
    // Built as an offer, because the check box in the list below belongs to that occasion.
    RecipientDialog dialog({"ZEZINHO", "CURITIBA", "MECANICA DO ZE"}, 11, RecipientDialog::Occasion::Offered);
    dialog.show();
    auto* city = dialog.findChild<QLineEdit*>(QStringLiteral("edCidade"));
    city->setFocus();
    city->clear();
    // Lower case and an accent make the field differ from what the code carries; a text already in
    // the code's form would bring up no line to read.
    type(city, QString::fromUtf8("São Paulo"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edPagador"));
    name->setFocus();
    name->clear();
    type(name, "ana");
    // Object name of each control and the name expected from it. These names say which field is
    // meant, while the visible line says just "No código:".
    const std::pair<const char*, const char*> heard[] = {{"lbCidadeNoCodigo", "Cidade no código: SAO PAULO"},
                                                         {"lbPagadorNoCodigo", "Nome no código: ANA"},
                                                         {"chkNaoPerguntar", "Não perguntar de novo"}};
    for (const auto& [control, text] : heard) {
        // Qt keeps ownership of the interface, so it is not deleted here. A null result stops the
        // test before it is used.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(dialog.findChild<QWidget*>(control));
        ASSERT_NE(face, nullptr) << control;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(text)) << control;
    }
}

// Typed values reach the window's fields, panels and code, and Config.cfg when the window closes.
TEST_F(FormMainTest, RecipientDialogSetsNameCityAndDescription)
{
    // The 11-digit key sets the description's budget: 55 - 11 leaves 44, and the 13 characters of
    // "PAO DE QUEIJO" bring the panel to the 31 checked below.
    writeSettings({"edChavePix: 12345678909"});
    open();
    // Plays the user: it receives the dialog the window wants to run, and its return value is the
    // dialog's answer. It has to be set before the key press that opens the dialog.
    dialogs = [](QDialog& dialog) {
        const std::pair<const char*, const char*> values[] = {
            {"edPagador", "Padaria São João"}, {"edCidade", "Campinas"}, {"edDescritivo", "Pão de queijo"}};
        for (const auto& [name, text] : values) {
            auto* field = dialog.findChild<QLineEdit*>(QLatin1String(name));
            field->clear();
            type(field, QString::fromUtf8(text));
        }
        return int(QDialog::Accepted);
    };
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    // The shortcut acts after the key event has returned, hence the wait. The checks below would
    // read the old values if the dialog had not run, so a timeout ends the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsRun == 1; }, 2000));

    // The name and city were typed in mixed case; the window's fields must hold the form the code
    // carries.
    EXPECT_EQ(find<EditField>("edPagador")->text(), "PADARIA SAO JOAO");
    EXPECT_EQ(find<EditField>("edCidade")->text(), "CAMPINAS");
    EXPECT_EQ(find<EditField>("edDescritivo")->text(), "PAO DE QUEIJO");
    // 25 - 16 characters of name leave 9, and 15 - 8 of city leave 7.
    EXPECT_EQ(find<QLabel>("plMarchant")->text(), "9");
    EXPECT_EQ(find<QLabel>("plCidade")->text(), "7");
    EXPECT_EQ(find<QLabel>("plTextoLivre")->text(), "31");
    // Read back through the parser, so the test checks the values inside the code and not just the
    // texts beside it.
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_TRUE(code.valid());
    EXPECT_EQ(code.name, "PADARIA SAO JOAO");
    EXPECT_EQ(code.city, "CAMPINAS");
    EXPECT_EQ(code.description, "PAO DE QUEIJO");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // The entries are written when the window closes, so the file is read after this line.
    form->close();
    const QStringList lines = settingsLines();
    for (const char* line : {"edPagador: PADARIA SAO JOAO", "edCidade: CAMPINAS", "edDescritivo: PAO DE QUEIJO"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << " in " << lines.join('|').toStdString();
}

TEST_F(FormMainTest, RecipientDialogCancelledChangesNothing)
{
    open();
    // Taken before the dialog opens, to prove that cancelling does not even generate again with
    // other data.
    const QString code = find<EditField>("EditResultPix")->text();
    dialogs = [](QDialog& dialog) {
        // Changes the dialog's own field. If the window took values on a Rejected answer, its name
        // would become this one.
        dialog.findChild<QLineEdit*>(QStringLiteral("edPagador"))->setText("OUTRO");
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(find("btnRecebedor"), Qt::LeftButton);
    // Without this check the test would also pass if the button had opened nothing.
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_EQ(find<EditField>("edPagador")->text(), "ZEZINHO");
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), code);
}

// The dialog as it opens: every field's text selected, so that typing replaces it.
TEST_F(FormMainTest, RecipientDialogOpensWithItsTextsSelected)
{
    TFormMain& w = open();
    dialogs = [](QDialog& dialog) {
        dialog.show();
        // QApplication::focusWidget() follows the active window, so the dialog must be active
        // before keys are sent to whatever has the focus.
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        for (const char* name : {"edPagador", "edCidade", "edDescritivo"}) {
            auto* field = dialog.findChild<QLineEdit*>(QLatin1String(name));
            // Compared with the whole text, so a partial selection fails too.
            EXPECT_EQ(field->selectedText(), field->text()) << name;
        }
        // No field is focused or cleared first: the name must have the focus on opening, and
        // typing must replace its selected text.
        type(QApplication::focusWidget(), "Padaria Nova");
        // Tab must reach the city with its text still selected; otherwise the new city would be
        // added to the sample one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(QApplication::focusWidget(), "Campinas");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edPagador"))->text(), "Padaria Nova");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edCidade"))->text(), "Campinas");
        return int(QDialog::Accepted);
    };
    w.OfferRecipient();
    ASSERT_EQ(dialogsRun, 1);
    EXPECT_EQ(find<EditField>("edPagador")->text(), "PADARIA NOVA");
    EXPECT_EQ(find<EditField>("edCidade")->text(), "CAMPINAS");
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_EQ(code.name, "PADARIA NOVA");
    EXPECT_EQ(code.city, "CAMPINAS");
}

// What the code carries is what the dialog showed under the field.
TEST_F(FormMainTest, RecipientDialogGivesTheWindowWhatItShowed)
{
    open();
    dialogs = [](QDialog& dialog) {
        // Set directly, not typed, so what follows tests the handover from dialog to window. The
        // text has 19 characters for a limit of 15.
        dialog.findChild<QLineEdit*>(QStringLiteral("edCidade"))->setText(QString::fromUtf8("São José dos Campos"));
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(find("btnRecebedor"), Qt::LeftButton);
    EXPECT_EQ(find<EditField>("edCidade")->text(), "SAO JOSE DOS CA");
    // The window counts the 15 characters it received, 15 - 15 = 0, where the dialog's own count
    // went down to -4.
    EXPECT_EQ(find<QLabel>("plCidade")->text(), "0");
    EXPECT_EQ(readBrCode(find<EditField>("EditResultPix")->text().toStdString()).city, "SAO JOSE DOS CA");
}

// One set of stored entries and whether the window should offer the dialog when started with them.
struct OfferCase {
    const char* name;
    QStringList settings;
    bool offered;
};

// FormMainTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class RecipientOfferTest : public FormMainTest, public ::testing::WithParamInterface<OfferCase> {};

// Offered at most once a run, while the name and the city are the sample ones.
TEST_P(RecipientOfferTest, IsOfferedWhileTheSampleRecipientStays)
{
    // Written before open(), because the window takes its settings at the start.
    writeSettings(GetParam().settings);
    TFormMain& w = open();
    // Called twice on purpose: the second call must do nothing, so the count stays at 1 when the
    // dialog is offered.
    w.OfferRecipient();
    w.OfferRecipient();
    EXPECT_EQ(dialogsRun, GetParam().offered ? 1 : 0);
}

// Changing either the name or the city is enough to end the offer, and a stored "chkNaoPerguntar:
// 1" ends it even with the sample name.
INSTANTIATE_TEST_SUITE_P(
    Settings, RecipientOfferTest,
    ::testing::Values(OfferCase{"EmptyFile", {}, true},
                      OfferCase{"SampleValuesSaved", {"edPagador: ZEZINHO", "edCidade: CURITIBA"}, true},
                      OfferCase{"AskNoMore", {"edPagador: ZEZINHO", "chkNaoPerguntar: 1"}, false},
                      OfferCase{"OwnName", {"edPagador: PADARIA NOVA", "edCidade: CURITIBA"}, false},
                      OfferCase{"OwnCity", {"edPagador: ZEZINHO", "edCidade: CAMPINAS"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// How the user closes the first offer, and whether the following start should offer again.
struct ClosingCase {
    const char* name;
    bool askNoMore;
    // A QDialog result code, returned to the window as the dialog's answer.
    int answer;
    bool offeredAgain;
};

class RecipientClosingTest : public FormMainTest, public ::testing::WithParamInterface<ClosingCase> {};

// How the offer is closed on a first start decides whether the next start offers it again.
TEST_P(RecipientClosingTest, DecidesTheNextStart)
{
    const ClosingCase& c = GetParam();
    TFormMain& first = open();
    // Stays installed for the second start as well. The row it refers to belongs to the test's
    // parameter and outlives both windows.
    dialogs = [&c](QDialog& dialog) {
        auto* askNoMore = dialog.findChild<QCheckBox*>(QStringLiteral("chkNaoPerguntar"));
        EXPECT_TRUE(askNoMore->isVisibleTo(&dialog));
        askNoMore->setChecked(c.askNoMore);
        return c.answer;
    };
    first.OfferRecipient();
    ASSERT_EQ(dialogsRun, 1);
    first.close();
    // The tick is kept whatever the answer was: the row "EscapedAskNoMore" rejects the dialog and
    // still expects the entry.
    EXPECT_EQ(settingsLines().contains("chkNaoPerguntar: 1"), c.askNoMore);

    TFormMain& next = open();
    next.OfferRecipient();
    // The counter runs over both starts: 2 means offered again, 1 means that just the first start
    // offered it.
    EXPECT_EQ(dialogsRun, c.offeredAgain ? 2 : 1);
}

// Accepting the sample values unchanged leaves them sample values, so the offer returns; the check
// box alone decides in these rows.
INSTANTIATE_TEST_SUITE_P(Answers, RecipientClosingTest,
                         ::testing::Values(ClosingCase{"Escaped", false, QDialog::Rejected, true},
                                           ClosingCase{"AcceptedAsItWas", false, QDialog::Accepted, true},
                                           ClosingCase{"EscapedAskNoMore", true, QDialog::Rejected, false},
                                           ClosingCase{"AcceptedAskNoMore", true, QDialog::Accepted, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opened from its button, the dialog has nothing to offer again.
TEST_F(FormMainTest, RecipientDialogAskedHasNoCheckBox)
{
    open();
    // Starts as true, so the test cannot pass on a value the handler never set.
    bool checkBoxShown = true;
    dialogs = [&checkBoxShown](QDialog& dialog) {
        // The check box exists in this dialog too, but hidden, so its visibility is tested and not
        // its presence.
        checkBoxShown = dialog.findChild<QCheckBox*>(QStringLiteral("chkNaoPerguntar"))->isVisibleTo(&dialog);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(find("btnRecebedor"), Qt::LeftButton);
    ASSERT_EQ(dialogsRun, 1);
    EXPECT_FALSE(checkBoxShown);
}

// Zero leaves the amount out of the code: the payer types it.
TEST_F(FormMainTest, AmountZeroGivesACodeWithoutAmount)
{
    writeSettings({"edChavePix: 12345678909", "edValorPix: 0,00"});
    open();
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    // An amount of zero still generates; the second line of the message tells the user that the
    // payer will choose the value.
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !\nValor livre: quem paga digita o valor."});
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_TRUE(code.valid());
    // The amount must be absent from the code, which is not the same as an amount of 0.00.
    EXPECT_FALSE(code.amount.has_value()) << code.text;
}

// One field in which Enter is pressed, with the text typed there and the key the window should
// then hold.
struct EnterCase {
    const char* name;
    // Tab that has to be current for the field to be on show and able to take the focus.
    int page;
    const char* field;
    QString typed;
    // Typing in a key field gives a new key; the amount and identifier rows keep the stored
    // number.
    QString key;  // the key field afterwards
};

class EnterKeyTest : public FormMainTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter in a typed field takes what it holds, as leaving it would, and presses ">>".
TEST_P(EnterKeyTest, EnterPressesGenerate)
{
    const EnterCase& c = GetParam();
    // Both entries hold the same number, because making page 2 current takes that page's key; the
    // rows on that page then still expect the stored one.
    writeSettings({"edChavePix: 12345678909", "edCPF: 12345678909"});
    open();
    find<QTabWidget>("PagePix")->setCurrentIndex(c.page);
    auto* field = find<EditField>(c.field);
    field->setFocus(Qt::TabFocusReason);
    // With the old text selected, the first typed key replaces it.
    field->selectAll();
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), c.key);
    // Exactly one message: taking the value and pressing the button must not generate twice.
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    EXPECT_TRUE(find<EditField>("EditResultPix")->text().contains(c.key));
    // The value is taken without the focus moving, so the user can go on typing in the same field.
    EXPECT_EQ(QApplication::focusWidget(), field);
}

INSTANTIATE_TEST_SUITE_P(Fields, EnterKeyTest,
                         ::testing::Values(EnterCase{"Email", 0, "edEmail", "ana@loja.com.br", "ana@loja.com.br"},
                                           EnterCase{"Cnpj", 3, "edCnpj", "11222333000181", "11222333000181"},
                                           EnterCase{"Amount", 2, "edValorPix", "250", "12345678909"},
                                           EnterCase{"Identifier", 2, "EdTEXID", "PED7", "12345678909"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, EnterInAnIncompleteNumberGeneratesNothing)
{
    open();
    find<QTabWidget>("PagePix")->setCurrentIndex(2);
    auto* cpf = find<MaskedEdit>("edCPF");
    cpf->setFocus(Qt::TabFocusReason);
    cpf->selectAll();
    QTest::keyClicks(cpf, "123");
    // Taken after typing and before Enter, so the last check sees any change that Enter causes.
    const QString code = find<EditField>("EditResultPix")->text();
    // The keypad's Enter is a key of its own in Qt, different from the Key_Return used in the test
    // above.
    QTest::keyClick(cpf, Qt::Key_Enter, Qt::KeypadModifier);
    // Lets deferred work run, so a second message or a late generation would be noticed.
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Valor incompleto")) << messages[0].toStdString();
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), code);
}

// One Alt shortcut and the start of the message by which its button is recognised.
struct ShortcutCase {
    const char* name;
    Qt::Key key;
    QString message;
};

class AltShortcutTest : public FormMainTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(AltShortcutTest, PressesItsButton)
{
    writeSettings({"edChavePix: 12345678909"});
    open();
    // A shortcut presses its button as a click would look: released a moment later.
    QTest::keyClick(form.get(), GetParam().key, Qt::AltModifier);
    // An ASSERT, because the next line reads the first message and needs it to exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 2000));
    EXPECT_TRUE(messages[0].startsWith(GetParam().message)) << messages[0].toStdString();
}

// Each button answers with a different text, so a shortcut tied to the wrong button fails here.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AltShortcutTest,
    ::testing::Values(ShortcutCase{"Generate", Qt::Key_G, "Novo PIX criado com sucesso !"},
                      ShortcutCase{"CopyText", Qt::Key_T, "Código Pix Copiado"},
                      ShortcutCase{"CopyPicture", Qt::Key_Q, "Imagem do QrCode copiado"},
                      ShortcutCase{"Exit", Qt::Key_S, "Dovrel - Gerador PIX"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, AltVOpensTheValidatorPage)
{
    open();
    QTest::keyClick(form.get(), Qt::Key_V, Qt::AltModifier);
    // The address is collected in a list by the fixture, so the test sees that one was opened
    // without starting a browser.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
}

} // namespace
