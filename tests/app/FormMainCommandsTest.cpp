// The window's commands: generate, validate, and its fixed layout.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/PictureBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// prepare spoils the freshly opened form, and messages lists everything the window must then say,
// in order.
struct GenerateCase {
    const char* name;
    std::function<void(FormMainTest&)> prepare;
    QStringList messages;
    const char* focus; // nullptr: not checked
    bool generates;
};

class GenerateButtonTest : public FormMainTest, public ::testing::WithParamInterface<GenerateCase> {};

// Each failing case leaves later fields empty too, so a change in the order of the checks shows up
// as a different message.
TEST_P(GenerateButtonTest, ChecksInOrderWithTheirMessages)
{
    open();
    // Runs after open() because it looks up controls, which find() can only do on an existing
    // form.
    GetParam().prepare(*this);
    auto* result = find<EditField>("EditResultPix");
    // A marker that no generated code can equal: if it survives the click, nothing was generated.
    result->setText("before");
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, GetParam().messages);
    if (GetParam().focus) {
        // Checked only where a case names a control; a refused entry must put the user on the
        // field or page to correct.
        EXPECT_TRUE(find(GetParam().focus)->hasFocus());
    }
    EXPECT_EQ(result->text() != "before", GetParam().generates);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, GenerateButtonTest,
    ::testing::Values(
        GenerateCase{"EmptyKey",
                     [](FormMainTest& t) {
                         // Key and amount are both emptied, yet only the key is reported: the key
                         // is checked first and its failure ends the command.
                         t.takeRandomKey({});
                         t.find<EditField>("edValorPix")->clear();
                     },
                     {"Chave PIX inválida."}, "PagePix", false},
        GenerateCase{"EmptyAmount",
                     [](FormMainTest& t) {
                         // With the key intact, the empty amount is reported and the empty
                         // description is not, so the amount comes second.
                         t.find<EditField>("edValorPix")->clear();
                         t.find<EditField>("edDescritivo")->clear();
                     },
                     {"Valor PIX inválido."}, "edValorPix", false},
        GenerateCase{"EmptyDescription",
                     [](FormMainTest& t) { t.find<EditField>("edDescritivo")->clear(); },
                     {"Não é obrigatório mas não deixe este campo em branco !", "Novo PIX criado com sucesso !"},
                     "edDescritivo", true},
        GenerateCase{"AllThere", [](FormMainTest&) {}, {"Novo PIX criado com sucesso !"}, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty description draws a remark but does not stop the code. In the expected text, object 26
// has length 43: 4 + 14 for the br.gov.bcb.pix part and 4 + 21 for the key. Object 52 follows at
// once, so no description part 02 lies between them.
TEST_F(FormMainTest, EmptyDescriptionLeavesTheDescriptionOutOfTheCode)
{
    open();
    find<EditField>("edDescritivo")->clear();
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_TRUE(find<EditField>("EditResultPix")->text().startsWith(
        "00020126430014br.gov.bcb.pix0121fulano@exemplo.com.br52040000"));
}

// Each case passes the empty-field checks of the button and fails later, while the code is being
// made.
struct FailureCase {
    const char* name;
    std::function<void(FormMainTest&)> prepare;
    QStringList messages;
};

class FailedGenerationTest : public FormMainTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedGenerationTest, LeavesThePreviousCodeAndPicture)
{
    TFormMain& w = open();
    auto* result = find<EditField>("EditResultPix");
    auto* pictureBox = find<PictureBox>("QrCodeImg");
    // Text, CRC and picture are noted before prepare touches the form, so that a failure which
    // updates just one of them is caught.
    const QString code = result->text();
    const QString crc = w.CRCPix();
    const QImage picture = pictureBox->Picture();
    GetParam().prepare(*this);
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, GetParam().messages);
    EXPECT_EQ(result->text(), code);
    EXPECT_EQ(w.CRCPix(), crc);
    EXPECT_EQ(pictureBox->Picture(), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedGenerationTest,
    ::testing::Values(
        // Blanks are trimmed from the key field but stay in the stored key.
        FailureCase{"KeyOfBlanks", [](FormMainTest& t) { t.takeRandomKey("   "); },
                    {"Chave Pix não pode ser em branco", "Pix inválido !"}},
        FailureCase{"UnreadableAmount",
                    [](FormMainTest& t) { t.find<EditField>("edValorPix")->setText("1.90"); },
                    {"Valor inválido: \"1.90\" (use apenas dígitos e \",\" como separador decimal)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Object 54 holds at most 13 characters: 9999999999.99 is the largest amount a code carries.
TEST_F(FormMainTest, AnAmountTooLargeForTheCodeIsRefusedAsTooLarge)
{
    // 10000000000.00 takes 14 characters, one more than fits. The second amount is far larger: in
    // cents it would not even fit a 64-bit integer, and it must still be reported as too high, not
    // as unreadable.
    open();
    auto* amountField = find<EditField>("edValorPix");
    auto* result = find<EditField>("EditResultPix");
    const QString code = result->text();
    for (const QString& amount : {QStringLiteral("10000000000,00"), QStringLiteral("1234567890123456789,00")}) {
        SCOPED_TRACE(amount.toStdString());
        // The message sink only appends, so the list is emptied before each click to count that
        // click's messages alone.
        messages.clear();
        amountField->setText(amount);
        QTest::mouseClick(find("Button1"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("muito alto")) << messages[0].toStdString();
        EXPECT_EQ(result->text(), code);
    }
    messages.clear();
    amountField->setText("9999999999,99");
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    // The limit itself goes through: 54 is the object, 13 its length, and 9999999999.99 the 13
    // characters.
    EXPECT_TRUE(result->text().contains("54139999999999.99"));
}

// Null and empty strings differ here: the tests below ask isNull(), so {} in a case means no entry
// or no opened address.
struct ValidatorCase {
    const char* name;
    QString stored; // null: no entry
    QString opened; // null: refused
};

class ValidateButtonTest : public FormMainTest, public ::testing::WithParamInterface<ValidatorCase> {};

TEST_P(ValidateButtonTest, OpensOnlyWebAddresses)
{
    // Without an entry no settings file is written, and the window falls back on its default
    // address.
    if (!GetParam().stored.isNull())
        writeSettings({"UrlValidadorPix: " + GetParam().stored});
    open();
    QTest::mouseClick(find("btnValidar"), Qt::LeftButton);
    if (GetParam().opened.isNull()) {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(messages.size(), 1);
    } else {
        // Comparing the whole list also proves that the address was opened exactly once.
        EXPECT_EQ(opened, QList<QUrl>{QUrl(GetParam().opened)});
        EXPECT_TRUE(messages.isEmpty());
    }
}

// The last two cases are refused for different forms: file: is a scheme other than the web's, and
// /usr/bin/xterm has no scheme at all.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ValidateButtonTest,
    ::testing::Values(ValidatorCase{"Default", {}, "https://pix.nascent.com.br/tools/pix-qr-decoder/"},
                      ValidatorCase{"Configured", "http://127.0.0.1/pix", "http://127.0.0.1/pix"},
                      ValidatorCase{"LocalFile", "file:///etc/passwd", {}},
                      ValidatorCase{"Program", "/usr/bin/xterm", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, WindowHasItsFixedLayout)
{
    TFormMain& w = open();
    EXPECT_EQ(w.windowTitle(), "Gerador PIX - Dovrel");
    EXPECT_EQ(w.size(), QSize(478, 601));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    // Geometry is relative to the parent widget, so moving a control into another container
    // changes these numbers even if it looks the same on screen.
    EXPECT_EQ(find("QrCodeImg")->geometry(), QRect(1, 1, 208, 197));
    EXPECT_EQ(find("EditResultPix")->geometry(), QRect(19, 513, 451, 21));
    auto* mail = find<QPushButton>("Button4");
    EXPECT_EQ(mail->geometry(), QRect(319, 540, 70, 45));
    EXPECT_EQ(mail->text(), "&E-mail") << "E-mail, the E underlined for Alt+E";
    EXPECT_EQ(mail->toolTip(), "Envia e-mail com imagem in-line ");
    EXPECT_FALSE(mail->icon().isNull());
    EXPECT_TRUE(find<EditField>("edChavePixMonitor")->isReadOnly());
    EXPECT_EQ(find("plCidade")->toolTip(), "Restando");
}

} // namespace
