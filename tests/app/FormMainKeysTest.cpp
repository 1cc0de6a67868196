// Key selection: the key pages, the key field and the budget they compute.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the window's key pages and compares three results: the key field edChavePixMonitor, the
// stored ChavePix() and the budget label plTextoLivre. Changing the page copies that page's key as
// it stands, while leaving a field also computes the budget. The masked fields have further rules:
// an edited, incomplete value holds the focus, Esc undoes it, and an incomplete value from the
// settings gives an empty key. Settings have to be written before open(), and a page has to be
// chosen before its field is entered.
struct PageCase {
    const char* name;
    int index;
    QString key;
};

class PageChangeTest : public FormMainTest, public ::testing::WithParamInterface<PageCase> {};

// The label still reads 99 for keys of different lengths, so a page change alone computes no
// budget. KeyFieldExitTest covers the step that does.
TEST_P(PageChangeTest, CopiesThePageKeyUntrimmedAndLeavesTheBudget)
{
    TFormMain& w = open();
    auto* pages = find<QTabWidget>("PagePix");
    find<EditField>("edChaveAleatoria")->setText(" random ");
    // Setting the index a tab widget already has signals nothing, so the test needs a real change.
    // 4 - index gives 4, 3, 1 and 0 for pages 0, 1, 3 and 4. Page 2 would map to itself, so a CPF
    // case cannot simply be added to the list.
    pages->setCurrentIndex(4 - GetParam().index); // a different page first
    pages->setCurrentIndex(GetParam().index);
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), GetParam().key);
    EXPECT_EQ(w.ChavePix(), GetParam().key);
    EXPECT_EQ(find<QLabel>("plTextoLivre")->text(), "99");
}

INSTANTIATE_TEST_SUITE_P(Pages, PageChangeTest,
                         ::testing::Values(PageCase{"Email", 0, kPlaceholderEmail},
                                           PageCase{"Telephone", 1, "+5511912345678"},
                                           PageCase{"Cnpj", 3, "12356456000125"},
                                           PageCase{"RandomKey", 4, " random "}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExitCase {
    const char* name;
    int page;
    const char* field;
    // Left null by {} where the field keeps the value it has after open().
    QString text; // for the plain random-key field
    QString keyField;
    // Kept apart from keyField because the two differ when the random key has blanks around it.
    QString stored;
    const char* budget;
};

class KeyFieldExitTest : public FormMainTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(KeyFieldExitTest, TakesTheKeyAndComputesTheBudget)
{
    const ExitCase& c = GetParam();
    TFormMain& w = open();
    find<QTabWidget>("PagePix")->setCurrentIndex(c.page);
    // Tests for null, not empty: an ExitCase with "" would still be typed in, and so clear the
    // field.
    if (!c.text.isNull())
        find<EditField>("edChaveAleatoria")->setText(c.text);
    leave(find(c.field));
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), c.keyField);
    EXPECT_EQ(w.ChavePix(), c.stored);
    EXPECT_EQ(find<QLabel>("plTextoLivre")->text(), c.budget);
}

// The budgets follow 41 minus the length of the trimmed key: 14 characters leave 27, 11 leave 30
// and 23 leave 18. BlanksAround counts only the "k", so it leaves 40, although the stored key
// keeps its blanks.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyFieldExitTest,
    ::testing::Values(
        ExitCase{"Telephone", 1, "edTelefone", {}, "+5511912345678", "+5511912345678", "27"},
        ExitCase{"Cpf", 2, "edCPF", {}, "12345678989", "12345678989", "30"},
        ExitCase{"RandomKey", 4, "edChaveAleatoria", "455a-5455b-65456c-5465d", "455a-5455b-65456c-5465d",
                 "455a-5455b-65456c-5465d", "18"},
        ExitCase{"BlanksAround", 4, "edChaveAleatoria", " k ", "k", " k ", "40"},
        ExitCase{"Email", 0, "edEmail", {}, kPlaceholderEmail, kPlaceholderEmail, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving the random-key field stores " k " with its blanks, as the BlanksAround case shows.
// Leaving the description afterwards replaces that with the trimmed key.
TEST_F(FormMainTest, LeavingTheDescriptionStoresTheTrimmedKey)
{
    TFormMain& w = open();
    takeRandomKey(" k ");
    leave(find("edDescritivo"));
    EXPECT_EQ(w.ChavePix(), "k");
}

TEST_F(FormMainTest, EmailLettersBecomeLowerCase)
{
    open();
    auto* email = find<EditField>("edEmail");
    email->clear();
    type(email, "Ana@X.com");
    EXPECT_EQ(email->text(), "ana@x.com");
}

TEST_F(FormMainTest, AnIncompleteCpfKeepsTheFocusUntilCompletedOrUndone)
{
    TFormMain& w = open();
    find<QTabWidget>("PagePix")->setCurrentIndex(2);
    auto* cpf = find<MaskedEdit>("edCPF");
    auto* amount = find("edValorPix");
    const QString key = find<EditField>("edChavePixMonitor")->text();
    cpf->setFocus(Qt::TabFocusReason);
    cpf->selectAll();
    // Three of the eleven digits, replacing the selected value.
    QTest::keyClicks(cpf, "123");
    EXPECT_FALSE(cpf->hasAcceptableInput());

    amount->setFocus(Qt::TabFocusReason);
    // Lets queued focus changes run, so that the next check sees where the focus ends up and not a
    // state in between.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cpf);
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), key);
    // One refusal gives one message. A second would mean that handing the focus back set off the
    // check again.
    ASSERT_EQ(messages.size(), 1);

    // Esc brings the digits back; then the field lets the focus go and gives its key.
    QTest::keyClick(cpf, Qt::Key_Escape);
    EXPECT_EQ(cpf->Digits(), "12345678989");
    amount->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), amount);
    EXPECT_EQ(w.ChavePix(), "12345678989");
}

struct MaskedKeyCase {
    const char* name;
    int page;
    const char* field;
    QString typed;   // every required digit
    QString key;     // the key those digits give
    QString partial; // required digits missing
};

class MaskedKeyTest : public FormMainTest, public ::testing::WithParamInterface<MaskedKeyCase> {
protected:
    // Chooses the page first, because a widget on a hidden page cannot hold the focus. What the
    // field holds at this moment is what Esc later restores.
    MaskedEdit* enter()
    {
        find<QTabWidget>("PagePix")->setCurrentIndex(GetParam().page);
        auto* field = find<MaskedEdit>(GetParam().field);
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return field;
    }

    // Empties the mask and types from position 0, so that the digits fill it from its first free
    // place whatever the cursor did before.
    static void retype(MaskedEdit* field, const QString& digits)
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
    MaskedEdit* field = enter();
    retype(field, c.typed);
    // Leaving with every digit present accepts the value. The second entry below then starts from
    // c.typed and not from the value at start.
    leave(field);
    ASSERT_EQ(w.ChavePix(), c.key);

    field->setFocus(Qt::TabFocusReason);
    field->setCursorPosition(0);
    // None of the typed values begins with 5, so this key really changes the field and Esc has
    // something to undo.
    QTest::keyClick(field, Qt::Key_5);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->Digits(), c.typed);
    leave(field);
    EXPECT_EQ(w.ChavePix(), c.key);
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), c.key);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The click that tried to take the focus from an incomplete field does nothing.
TEST_P(MaskedKeyTest, AFieldThatKeepsTheFocusStopsTheClick)
{
    open();
    auto* result = find<EditField>("EditResultPix");
    const QString code = result->text();
    MaskedEdit* field = enter();
    // The edit leaves required digits missing, so the field refuses to give up the focus when the
    // button is clicked.
    retype(field, GetParam().partial);
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    // The single message is the field's complaint, not the button's report of a generated code.
    EXPECT_FALSE(messages[0].contains("sucesso"));
    EXPECT_EQ(result->text(), code);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// A value with required digits missing (here from the settings) never becomes the key.
TEST_P(MaskedKeyTest, AnIncompleteValueIsNeverTheKey)
{
    // All three values are written for each case, though only one page is entered. They hold the
    // same digits as the partial values in the cases below.
    writeSettings({QStringLiteral("edTelefone: 2198"), QStringLiteral("edCPF: 987"), QStringLiteral("EdCNPJ: 1122")});
    TFormMain& w = open();
    auto* keyField = find<EditField>("edChavePixMonitor");
    MaskedEdit* field = enter();
    EXPECT_EQ(keyField->text(), "");
    EXPECT_EQ(w.ChavePix(), "");
    leave(field);
    EXPECT_EQ(keyField->text(), "");
    EXPECT_EQ(w.ChavePix(), "");
    // Unlike a value the user has just cut short, an incomplete one that was not edited lets the
    // focus go without a message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // With the key empty, generating stops at the message about an invalid key.
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Chave PIX inválida."});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MaskedKeyTest,
    ::testing::Values(MaskedKeyCase{"Telephone", 1, "edTelefone", "21987654321", "+5521987654321", "2198"},
                      MaskedKeyCase{"Cpf", 2, "edCPF", "98765432100", "98765432100", "987"},
                      MaskedKeyCase{"Cnpj", 3, "edCnpj", "11222333000181", "11222333000181", "1122"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainTest, TheTelephoneAreaCodeIsOptional)
{
    open();
    find<QTabWidget>("PagePix")->setCurrentIndex(1);
    auto* telefone = find<MaskedEdit>("edTelefone");
    telefone->setFocus(Qt::TabFocusReason);
    telefone->selectAll();
    QTest::keyClick(telefone, Qt::Key_Delete);
    // Position 4 lies past the area code, so the nine digits leave it blank. Typing from 0, as
    // retype() does, would put the first digits into it.
    telefone->setCursorPosition(4);
    QTest::keyClicks(telefone, "912345678");
    leave(telefone);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Only the country code comes before the nine digits; the blank area code adds neither spaces
    // nor a placeholder.
    EXPECT_EQ(find<EditField>("edChavePixMonitor")->text(), "+55912345678");
}

} // namespace
