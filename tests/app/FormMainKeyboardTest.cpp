// The main window from the keyboard alone: where Tab goes, the key pages' shortcuts, and
// that every shortcut is shown.
#include "tests/app/FormMainFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <set>

namespace {

// The controls Tab visits from the amount until it comes back to it.
std::set<QString> tabStops(QWidget* start)
{
    std::set<QString> visited;
    start->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 50; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start)
            break;
        visited.insert(now->objectName());
    }
    return visited;
}

TEST_F(FormMainTest, TabPassesReadOnlyFieldsByButStopsAtTheCode)
{
    writeSettings({"edChavePix: 12345678989"});
    open();
    const std::set<QString> stops = tabStops(find("edValorPix"));
    for (const char* readOnly : {"edChavePixMonitor", "edDescritivo", "edPagador", "edCidade"})
        EXPECT_EQ(stops.count(readOnly), 0u) << readOnly;
    for (const char* stop : {"EditResultPix", "EdTEXID", "Button1", "QrCodeImg", "edCPF"})
        EXPECT_EQ(stops.count(stop), 1u) << stop;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Read-only fields still take a click, to select and copy.
TEST_F(FormMainTest, AReadOnlyFieldTakesTheFocusByAClick)
{
    open();
    QWidget* key = find("edChavePixMonitor");
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), key);
}

struct PageShortcut {
    const char* name;
    Qt::Key key;
    int page;
    const char* field;
};

class PageShortcutTest : public FormMainTest, public ::testing::WithParamInterface<PageShortcut> {};

TEST_P(PageShortcutTest, ChoosesItsKeyPage)
{
    open();
    auto* pages = find<QTabWidget>("PagePix");
    pages->setCurrentIndex(GetParam().page == 0 ? 1 : 0);
    QTest::keyClick(form.get(), GetParam().key, Qt::AltModifier);
    EXPECT_EQ(pages->currentIndex(), GetParam().page);
    EXPECT_TRUE(find(GetParam().field)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Pages, PageShortcutTest,
                         ::testing::Values(PageShortcut{"Email", Qt::Key_M, 0, "edEmail"},
                                           PageShortcut{"Telefone", Qt::Key_F, 1, "edTelefone"},
                                           PageShortcut{"Cpf", Qt::Key_C, 2, "edCPF"},
                                           PageShortcut{"Cnpj", Qt::Key_N, 3, "edCnpj"},
                                           PageShortcut{"Aleatoria", Qt::Key_A, 4, "edChaveAleatoria"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shortcut is shown by its underlined letter ("&" in the caption) or in the hint.
TEST_F(FormMainTest, EveryShortcutIsShown)
{
    open();
    int shortcuts = 0;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (button->shortcut().isEmpty())
            continue;
        ++shortcuts;
        const QString shown = button->shortcut().toString(QKeySequence::NativeText);
        EXPECT_TRUE(button->text().contains(QLatin1Char('&')) || button->toolTip().contains(shown))
            << button->objectName().toStdString() << ": " << shown.toStdString() << " shown nowhere";
    }
    EXPECT_EQ(shortcuts, 10); // G, D, H, P, U, T, Q, V, E, S
    EXPECT_EQ(find("Button1")->toolTip(), "Cria Código PIX (Alt+G)");
    EXPECT_EQ(find("btnValidar")->toolTip(), "Abre site de validação PIX (Alt+V)");
    auto* pages = find<QTabWidget>("PagePix");
    for (int page = 0; page < pages->count(); ++page)
        EXPECT_TRUE(pages->tabText(page).contains(QLatin1Char('&'))) << pages->tabText(page).toStdString();
}

} // namespace
