// Keys as merchants give them: pasted or dropped telephone numbers, keys whose form no
// bank accepts, and the key page shown at start.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

namespace {

// One pasted telephone number and its outcome. pasted goes to the clipboard as it stands, and key
// is what the key field must show once the telephone field is left: +55, area code and number
// without punctuation, or the key of the number already held when the paste is refused.
struct PasteCase {
    const char* name;
    QString pasted;
    QString key;
};

// Shared by the table of pasted forms and by the drop and context menu test. The latter is a
// TEST_F, which has no parameter, so the helpers here must not call GetParam().
class PhonePasteTest : public FormMainTest, public ::testing::WithParamInterface<PasteCase> {
protected:
    MaskedEdit* phonePage()
    {
        find<QTabWidget>("PagePix")->setCurrentIndex(1);
        auto* phone = find<MaskedEdit>("edTelefone");
        phone->setFocus(Qt::TabFocusReason);
        return phone;
    }
    // The key made from the number, not the telephone field's own content: for the digits
    // 21987654321 it reads +5521987654321.
    QString keyField() { return find<EditField>("edChavePixMonitor")->text(); }
};

// The forms people paste: the key is the area code and number they meant, never the
// country code taken for the area code. A foreign or unreadable number is refused and
// the field keeps its number.
TEST_P(PhonePasteTest, CtrlVGivesTheAreaCodeAndNumberMeant)
{
    open();
    MaskedEdit* phone = phonePage();
    QApplication::clipboard()->setText(GetParam().pasted);
    QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
    leave(phone);
    EXPECT_EQ(keyField(), GetParam().key);
    // This holds for the refused numbers too: a refusal shows no message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Several rows differ only in how many digits they have. "055 11 99876-5432" has 14, so 0 and 55
// go and 11 is the area code; "055 99876-5432" has 12, so only the 0 goes and 55 is the area code.
// "11 99876-5432 22" has 13 digits, as many as "55 11 998765432", but does not begin with 55 and
// is refused. The two refused rows expect +5511912345678, the key of the number the field had
// before the paste.
INSTANTIATE_TEST_SUITE_P(
    Forms, PhonePasteTest,
    ::testing::Values(PasteCase{"PlusCountryCode", "+55 (11) 99876-5432", "+5511998765432"},
                      PasteCase{"PlusCountryCodeDigitsOnly", "+5511998765432", "+5511998765432"},
                      PasteCase{"DoubleZeroCountryCode", "0055 11 99876 5432", "+5511998765432"},
                      PasteCase{"ZeroCountryCode", "055 11 99876-5432", "+5511998765432"},
                      PasteCase{"CountryCodeWithoutPlus", "55 11 998765432", "+5511998765432"},
                      PasteCase{"TrunkZero", "(011) 99876-5432", "+5511998765432"},
                      PasteCase{"TrunkZeroAndCarrier", "0 21 11 99876-5432", "+5511998765432"},
                      PasteCase{"DotsAndBlanks", " 11 99876.5432 ", "+5511998765432"},
                      PasteCase{"Landline", "(11) 3456-7890", "+551134567890"},
                      PasteCase{"AreaCode55", "(55) 99876-5432", "+5555998765432"},
                      PasteCase{"TrunkZeroBeforeAreaCode55", "055 99876-5432", "+5555998765432"},
                      PasteCase{"ForeignNumberRefused", "+1 555 123 4567", "+5511912345678"},
                      PasteCase{"TooManyDigitsRefused", "11 99876-5432 22", "+5511912345678"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhonePasteTest, DropAndTheContextMenuPasteTheSameWay)
{
    open();
    MaskedEdit* phone = phonePage();
    QMimeData dropped;
    dropped.setText(QStringLiteral("+55 (21) 98765-4321"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    // QWidget makes event() protected while QObject has it public, so the call goes through the
    // base class; being virtual, it still reaches the field's own handler. The event keeps only a
    // pointer to dropped, which must outlive it.
    static_cast<QObject*>(phone)->event(&drop);
    EXPECT_EQ(phone->Digits(), "21987654321");
    leave(phone);
    EXPECT_EQ(keyField(), "+5521987654321");

    // The field was left above, so it takes the focus again. It still holds 21987654321, and the
    // paste below must replace that number whole, not insert into it.
    phonePage();
    // The clipboard is filled before the menu opens, because Qt decides whether Paste is enabled
    // when it builds the menu.
    QApplication::clipboard()->setText(QStringLiteral("0055 (31) 97654-3210"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), phone->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(phone, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(phone->Digits(), "31976543210");
    // Triggering the action from code does not close the menu, which would otherwise stay the
    // active popup.
    menu->close();
}

// One key typed on one page, and whether the window must question it.
struct KeyFormCase {
    const char* name;
    int page;
    QString text;    // what the page's field holds
    QString problem; // how the question begins; empty for a key of valid form
};

class KeyFormTest : public FormMainTest, public ::testing::WithParamInterface<KeyFormCase> {
protected:
    // page picks both the tab and the field name, so names must keep the order of the tabs, 0 to
    // 4. Masked fields are given bare digits; the others take the text as it is.
    void takeKey(int page, const QString& text)
    {
        find<QTabWidget>("PagePix")->setCurrentIndex(page);
        const char* names[] = {"edEmail", "edTelefone", "edCPF", "edCnpj", "edChaveAleatoria"};
        auto* field = find<EditField>(names[page]);
        if (auto* masked = qobject_cast<MaskedEdit*>(field))
            masked->SetDigits(text);
        else
            field->setText(text);
        leave(field);
    }
};

// The rule dovrel-cli check applies: a key no bank can hold makes the window ask before
// it generates, naming the problem; No generates nothing.
TEST_P(KeyFormTest, AKeyOfNoValidFormIsQuestionedAndNoGeneratesNothing)
{
    const KeyFormCase& c = GetParam();
    open();
    takeKey(c.page, c.text);
    const QString before = find<EditField>("EditResultPix")->text();
    // Set before the click, since the question is answered while the click is handled. The valid
    // keys run with No as well, so a needless question would also keep their code from being made.
    answer = false;
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    if (c.problem.isEmpty()) {
        EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
        EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
        EXPECT_TRUE(find<EditField>("EditResultPix")->text().contains(find<EditField>("edChavePixMonitor")->text()));
        return;
    }
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(c.problem)) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].endsWith("gerar assim mesmo?")) << questions[0].toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), before);
}

// The wrong digits are real failures of the check sums: 123456789 calls for 09, not 89, and
// 123564560001 calls for a first check digit of 7, not 2. In +55998765432 the 99 would pass for an
// area code, leaving only seven digits. The upper case random key differs from the valid one in
// case alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFormTest,
    ::testing::Values(
        KeyFormCase{"CpfWrongCheckDigits", 2, "12345678989", "O CPF 12345678989 tem dígitos verificadores errados"},
        KeyFormCase{"CnpjWrongCheckDigits", 3, "12356456000125", "O CNPJ 12356456000125 tem dígitos verificadores errados"},
        KeyFormCase{"EmailWithoutAt", 0, "fulano.exemplo.com.br", "O e-mail \"fulano.exemplo.com.br\" não é um endereço válido"},
        KeyFormCase{"PhoneWithoutAreaCode", 1, "998765432", "O telefone +55998765432 não tem DDD e número"},
        KeyFormCase{"RandomKeyUpperCase", 4, "123E4567-E89B-12D3-A456-426614174000",
                    "A chave aleatória \"123E4567-E89B-12D3-A456-426614174000\" não tem a forma"},
        KeyFormCase{"RandomKeyMalformed", 4, "455a-5455b-65456c-5465d", "A chave aleatória \"455a-5455b-65456c-5465d\""},
        KeyFormCase{"ValidCpf", 2, "12345678909", {}},
        KeyFormCase{"ValidCnpj", 3, "11222333000181", {}},
        KeyFormCase{"ValidEmail", 0, "ana@loja.com.br", {}},
        KeyFormCase{"ValidPhone", 1, "11998765432", {}},
        KeyFormCase{"ValidRandomKey", 4, "123e4567-e89b-12d3-a456-426614174000", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same wrong CPF as in the table, so only the answer decides whether a code is made.
TEST_F(KeyFormTest, YesGeneratesWithTheQuestionedKey)
{
    open();
    takeKey(2, "12345678989");
    answer = true;
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), kExampleCode);
}

// The e-mail button generates too: No opens no e-mail window.
TEST_F(KeyFormTest, TheEmailButtonAsksTheSame)
{
    open();
    takeKey(3, "12356456000125");
    const QString before = find<EditField>("EditResultPix")->text();
    answer = false;
    QTest::mouseClick(find("Button4"), Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("O CNPJ 12356456000125")) << questions[0].toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(find<EditField>("EditResultPix")->text(), before);
}

// Settings lines as "name: value". The edChavePix line must come first, because the test takes the
// expected key from it.
struct StartPageCase {
    const char* name;
    QStringList settings;
    int page;
};

class StartPageTest : public FormMainTest, public ::testing::WithParamInterface<StartPageCase> {};

// The page on screen is the one the key in use came from, or else the one of its kind.
TEST_P(StartPageTest, ShowsThePageOfTheKeyInUse)
{
    // Written before the window opens, as the page is chosen at start.
    writeSettings(GetParam().settings);
    TFormMain& w = open();
    EXPECT_EQ(find<QTabWidget>("PagePix")->currentIndex(), GetParam().page);
    // Everything after the first blank: "edChavePix: +5511998765432" gives "+5511998765432".
    const QString key = GetParam().settings[0].section(' ', 1);
    EXPECT_EQ(w.ChavePix(), key) << "choosing the page does not take its key";
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), key);
}

// "abc" has no valid form, yet opens page 4 because the random key field holds the same text. The
// CNPJ has no field line, so its kind alone leads to page 3; "xyz" matches neither way and stays
// on page 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, StartPageTest,
    ::testing::Values(StartPageCase{"Cpf", {"edChavePix: 12345678909", "edCPF: 12345678909"}, 2},
                      StartPageCase{"Telephone", {"edChavePix: +5511998765432", "edTelefone: 11998765432"}, 1},
                      StartPageCase{"RandomKey", {"edChavePix: abc", "EdCHAVEALEATORIA: abc"}, 4},
                      StartPageCase{"Email", {"edChavePix: ana@loja.com.br", "edEmail: ana@loja.com.br"}, 0},
                      StartPageCase{"CnpjByItsKind", {"edChavePix: 11222333000181"}, 3},
                      StartPageCase{"UnknownStaysOnTheFirstPage", {"edChavePix: xyz"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
