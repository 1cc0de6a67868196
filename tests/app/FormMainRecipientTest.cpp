// "Dados do recebedor...", amount zero, and the window from the keyboard.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/RecipientDialog.h"
#include "brcode/BrCode.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

struct DialogRuleCase {
    const char* name;
    const char* field;
    QString typed;
    QString text;   // what the field then holds
    QString left;   // its count of characters left
    bool red;
};

class RecipientDialogRuleTest : public ::testing::TestWithParam<DialogRuleCase> {};

// The window's entry rules: upper case, the code's ASCII, the same lengths, and the
// description within the budget it shares with an 11-character key (55 - 11 = 44).
TEST_P(RecipientDialogRuleTest, KeepsTheFieldAsTheCodeWillCarryIt)
{
    const DialogRuleCase& c = GetParam();
    RecipientDialog dialog({"ZEZINHO", "CURITIBA", "MECANICA DO ZE"}, 11);
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->clear();
    type(field, c.typed);
    EXPECT_EQ(field->text(), c.text);
    auto* left = dialog.findChild<QLabel*>(QStringLiteral("pl") + QLatin1String(c.field + 2));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->text(), c.left);
    EXPECT_EQ(field->palette().color(QPalette::Text), c.red ? kRed : kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RecipientDialogRuleTest,
    ::testing::Values(DialogRuleCase{"CityAsciiUpperCase", "edCidade", "são joão", "SAO JOAO", "7", false},
                      DialogRuleCase{"CityRedFromTen", "edCidade", "campo largo", "CAMPO LARGO", "4", true},
                      DialogRuleCase{"CityAtMost15", "edCidade", QString(20, 'x'), QString(15, 'X'), "0", true},
                      DialogRuleCase{"NameAtMost25", "edPagador", QString(30, 'a'), QString(25, 'A'), "0", true},
                      DialogRuleCase{"NameBlackBelowTen", "edPagador", "Padaria", "PADARIA", "18", false},
                      DialogRuleCase{"DescriptionWithinBudget", "edDescritivo", QString(50, 'd'), QString(44, 'D'), "0", true},
                      DialogRuleCase{"DescriptionAccents", "edDescritivo", "conserto de bicicleta ção",
                                     "CONSERTO DE BICICLETA CAO", "19", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Typed values reach the window's fields, panels and code, and Config.cfg when the window closes.
TEST_F(FormMainTest, RecipientDialogSetsNameCityAndDescription)
{
    writeSettings({"edChavePix: 12345678909"});
    open();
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsRun == 1; }, 2000));

    EXPECT_EQ(find<EditField>("edPagador")->text(), "PADARIA SAO JOAO");
    EXPECT_EQ(find<EditField>("edCidade")->text(), "CAMPINAS");
    EXPECT_EQ(find<EditField>("edDescritivo")->text(), "PAO DE QUEIJO");
    EXPECT_EQ(find<QLabel>("plMarchant")->text(), "9");
    EXPECT_EQ(find<QLabel>("plCidade")->text(), "7");
    EXPECT_EQ(find<QLabel>("plTextoLivre")->text(), "31");
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_TRUE(code.valid());
    EXPECT_EQ(code.name, "PADARIA SAO JOAO");
    EXPECT_EQ(code.city, "CAMPINAS");
    EXPECT_EQ(code.description, "PAO DE QUEIJO");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    form->close();
    const QStringList lines = settingsLines();
    for (const char* line : {"edPagador: PADARIA SAO JOAO", "edCidade: CAMPINAS", "edDescritivo: PAO DE QUEIJO"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << " in " << lines.join('|').toStdString();
}

TEST_F(FormMainTest, RecipientDialogCancelledChangesNothing)
{
    open();
    const QString code = find<EditField>("EditResultPix")->text();
    dialogs = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edPagador"))->setText("OUTRO");
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(find("btnRecebedor"), Qt::LeftButton);
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_EQ(find<EditField>("edPagador")->text(), "ZEZINHO");
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), code);
}

// Offered once, and only when the window came up without Config.cfg.
TEST_F(FormMainTest, RecipientDialogIsOfferedOnceOnTheFirstStart)
{
    TFormMain& w = open();
    EXPECT_TRUE(w.FirstStart());
    w.OfferRecipient();
    w.OfferRecipient();
    EXPECT_EQ(dialogsRun, 1);

    w.close();
    open();
    EXPECT_FALSE(form->FirstStart());
    form->OfferRecipient();
    EXPECT_EQ(dialogsRun, 1);
}

// Zero leaves the amount out of the code: the payer types it.
TEST_F(FormMainTest, AmountZeroGivesACodeWithoutAmount)
{
    writeSettings({"edChavePix: 12345678909", "edValorPix: 0,00"});
    open();
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !\nValor livre: quem paga digita o valor."});
    const BrCode code = readBrCode(find<EditField>("EditResultPix")->text().toStdString());
    EXPECT_TRUE(code.valid());
    EXPECT_FALSE(code.amount.has_value()) << code.text;
}

struct EnterCase {
    const char* name;
    int page;
    const char* field;
    QString typed;
    QString key;  // the key field afterwards
};

class EnterKeyTest : public FormMainTest, public ::testing::WithParamInterface<EnterCase> {};

// Enter in a typed field takes what it holds, as leaving it would, and presses ">>".
TEST_P(EnterKeyTest, EnterPressesGenerate)
{
    const EnterCase& c = GetParam();
    writeSettings({"edChavePix: 12345678909", "edCPF: 12345678909"});
    open();
    find<QTabWidget>("PagePix")->setCurrentIndex(c.page);
    auto* field = find<EditField>(c.field);
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    QTest::keyClicks(field, c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), c.key);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    EXPECT_TRUE(find<EditField>("EditResultPix")->text().contains(c.key));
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
    const QString code = find<EditField>("EditResultPix")->text();
    QTest::keyClick(cpf, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Valor incompleto")) << messages[0].toStdString();
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), code);
}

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 2000));
    EXPECT_TRUE(messages[0].startsWith(GetParam().message)) << messages[0].toStdString();
}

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
}

} // namespace
