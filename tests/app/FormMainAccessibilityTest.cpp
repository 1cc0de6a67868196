// What a screen reader hears of the main window, read through Qt's accessibility
// interfaces (the same that feed AT-SPI and UI Automation).
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"

#include <QAccessible>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

// One expected label per control. A page of -1 leaves the tabs as they are, for controls that need
// no particular key page in front.
struct HeardControl {
    const char* control;
    QString name;
    int page = -1; // the key page it lies on, shown first
};

class HeardNameTest : public FormMainTest, public ::testing::WithParamInterface<HeardControl> {};

TEST_P(HeardNameTest, EveryControlIsNamed)
{
    // The settings have to be on disk before open(), because that is where the window is built on
    // the folder holding them.
    writeSettings({"edChavePix: 12345678989"});
    open();
    if (GetParam().page >= 0)
        find<QTabWidget>("PagePix")->setCurrentIndex(GetParam().page);
    EXPECT_EQ(heardName(find(GetParam().control)), GetParam().name);
}

// The counters are limits minus the loaded texts: ZEZINHO leaves 25 - 7 = 18, RUELA345 leaves 25 -
// 8 = 17, CURITIBA leaves 15 - 8 = 7. The 99 of plTextoLivre is no such result: the budget for
// this 11-digit key would be 55 - 11 - 14 = 30, but no key has been typed to compute it.
INSTANTIATE_TEST_SUITE_P(
    Controls, HeardNameTest,
    ::testing::Values(HeardControl{"edEmail", "E-Mail", 0}, HeardControl{"edTelefone", "Telefone", 1},
                      HeardControl{"edCPF", "CPF", 2}, HeardControl{"edCnpj", "CNPJ", 3},
                      HeardControl{"edChaveAleatoria", "Chave Aleatória", 4},
                      HeardControl{"edChavePixMonitor", "Chave PIX"}, HeardControl{"edValorPix", "Valor PIX"},
                      HeardControl{"edDescritivo", "Descritivo PIX"}, HeardControl{"edPagador", "Merchant"},
                      HeardControl{"EdTEXID", "Identificador"}, HeardControl{"chkTxidAutomatico", "Automático"},
                      HeardControl{"edCidade", "Praça"},
                      HeardControl{"plMarchant", "caracteres restantes do nome: 18"},
                      HeardControl{"plTXID", "caracteres restantes do identificador: 17"},
                      HeardControl{"plCidade", "caracteres restantes da cidade: 7"},
                      HeardControl{"plTextoLivre", "caracteres restantes da descrição: 99"},
                      HeardControl{"QrCodeImg", "QrCode do PIX"}, HeardControl{"qrsymbolColor", "Símbolo"},
                      HeardControl{"qrBGColor", "Background"}, HeardControl{"cbCheckBox", "Esticar QrCode"},
                      HeardControl{"chkCobranca", "Cobrança pelo banco (QR dinâmico)"},
                      HeardControl{"EditResultPix", "QrCode Com CRC"}, HeardControl{"Button1", "Cria Código PIX"},
                      HeardControl{"btnValidar", "Abre site de validação PIX"}, HeardControl{"btrnCopyQrCodeCode", "TXT"},
                      HeardControl{"Button4", "E-mail"}, HeardControl{"btnHistorico", "Histórico..."},
                      HeardControl{"lbSituacaoHistorico", "Situação do histórico"}),
    [](const auto& info) { return std::string(info.param.control); });

TEST_F(FormMainTest, ACounterSaysTheCountItShows)
{
    open();
    auto* identifier = find<EditField>("EdTEXID");
    identifier->setFocus();
    // Puts the cursor at the end with nothing selected, so that each backspace takes a single
    // character.
    identifier->end(false);
    // RUELA345 has 8 characters, so the three keys count 25 - 8 = 17, then 18, then 19, although 5
    // characters remain at the end.
    type(identifier, "\b\b\b");
    // Counted as each key arrives, before it takes effect.
    EXPECT_EQ(find<QLabel>("plTXID")->text(), "19");
    EXPECT_EQ(heardName(find("plTXID")), "caracteres restantes do identificador: 19");
}

// The picture is a graphic that says whom it pays and how much, and that it is out of date.
TEST_F(FormMainTest, ThePictureSaysWhomItPaysAndHowMuch)
{
    open();
    // Fetched once and asked again after each change, so the description has to be worked out on
    // request. Qt owns the interface; the test must not delete it.
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(find("QrCodeImg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Description), "Pix para ZEZINHO (CURITIBA): R$ 1,90");

    auto* amount = find<EditField>("edValorPix");
    amount->setFocus(Qt::TabFocusReason);
    // Focus by Tab selects the whole amount. Dropping the selection makes the 5 shift into 1,90
    // and give 19,05 instead of replacing it with 0,05.
    amount->end(false);
    type(amount, "5");
    // The description still gives 1,90, the amount in the picture, while the field already shows
    // 19,05. Only the click below brings the two together.
    EXPECT_EQ(picture->text(QAccessible::Description),
              "Pix para ZEZINHO (CURITIBA): R$ 1,90. Pressione >> para atualizar o código");

    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(picture->text(QAccessible::Description), "Pix para ZEZINHO (CURITIBA): R$ 19,05");
}

} // namespace
