// The main window and its dialog on screens smaller than the window scaled for the display
// (app_window_scaled_* run these cases again on small virtual screens).
#include "tests/app/FormMainFixture.h"

#include "app/HistoryDialog.h"
#include "app/PspAccountDialog.h"
#include "app/RecipientDialog.h"
#include "history/HandOutLog.h"
#include "tests/support/ScrolledIntoView.h"
#include "ui/ScreenFit.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace {

// The client size the window was designed for, the room the screen leaves it, and the size it must
// get.
struct FitCase {
    QSize designed;
    QSize room;
    QSize fitted;
};

// A 14-pixel scroll bar.
TEST(FittedClientSize, KeepsTheDesignWhereItFitsAndMakesRoomForTheScrollBars)
{
    // Where one direction is short, the other grows by the bar's 14 pixels, as far as there is
    // room. In a height of 548 the window needs a vertical bar, so its width becomes 478 + 14 =
    // 492; in a width of 470 its height becomes 601 + 14 = 615. With a width of 485 the 492 is cut
    // to 485. If both are short, the window takes all the room.
    const FitCase cases[] = {
        {{478, 601}, {1366, 728}, {478, 601}},
        {{478, 601}, {478, 601}, {478, 601}},
        {{478, 601}, {1093, 548}, {492, 548}}, // 125 % on 1366 × 768 less its taskbar
        {{478, 601}, {470, 900}, {470, 615}},
        {{478, 601}, {300, 400}, {300, 400}},
        {{478, 601}, {485, 500}, {485, 500}}, // no room for the bar's full width
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(fittedClientSize(c.designed, c.room, 14), c.fitted) << c.room.width() << "x" << c.room.height();
}

// Whether this run's screen is too small for the designed windows.
bool screenIsSmall()
{
    // An unset variable reads as 0, so a plain run counts as one with a large screen.
    return qEnvironmentVariableIntValue("DOVREL_SMALL_SCREEN") == 1;
}

// The part of the window's own screen that taskbars and panels leave, in the same desktop
// coordinates as frameGeometry.
QRect freeArea(const QWidget& window)
{
    return window.screen()->availableGeometry();
}

// Every named control of the window's scroll area (at least `atLeast`) can be brought into
// view by scrolling.
void expectEveryControlReachable(QWidget& window, int atLeast)
{
    // The window must already be shown, or the places below mean nothing. The assertion leaves
    // only this function; the calling test goes on, but is marked failed.
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    int controls = 0;
    for (QWidget* control : scroll->widget()->findChildren<QWidget*>()) {
        // isVisibleTo asks whether a control is hidden, not whether it is scrolled out of sight,
        // so controls below the fold are still checked.
        if (control->objectName().isEmpty() || !control->isVisibleTo(&window))
            continue;
        ++controls;
        const QRect place = scrolledIntoView(*scroll, *control, window);
        // The viewport in the window's coordinates, the same ones place is in. contains needs the
        // whole control inside; a cut edge fails.
        const QRect shown(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
        EXPECT_TRUE(shown.contains(place))
            << control->objectName().toStdString() << " at " << place.x() << "," << place.y() << " in "
            << scroll->viewport()->width() << "x" << scroll->viewport()->height() << " scrolled to "
            << scroll->horizontalScrollBar()->value() << "," << scroll->verticalScrollBar()->value();
    }
    // Guards against passing because few or no controls were found.
    EXPECT_GE(controls, atLeast);
}

TEST_F(FormMainTest, FitsItsScreenWithEveryControlReachable)
{
    TFormMain& window = open();
    // The frame's place and size are settled only once the window is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // frameGeometry includes the title bar and borders, so these must fit too, not just the client
    // area.
    EXPECT_TRUE(freeArea(window).contains(window.frameGeometry()))
        << window.frameGeometry().y() << " + " << window.frameGeometry().height();
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    if (!screenIsSmall()) {
        EXPECT_EQ(window.size(), QSize(478, 601));
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        // With enough room, the scroll area must not shift the design: this button sits exactly
        // where it was drawn.
        EXPECT_EQ(find("Button3")->mapTo(&window, QPoint()), QPoint(394, 540));
    } else {
        // On a small screen only the height is certain to be short, so nothing is said of the
        // horizontal bar.
        EXPECT_LT(window.height(), 601);
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    }
    expectEveryControlReachable(window, 21);
}

TEST_F(FormMainTest, RecipientDialogOpensInsideTheScreen)
{
    TFormMain& window = open();
    RecipientDialog dialog({"ZEZINHO", "CURITIBA", "MECANICA DO ZE"}, 11, RecipientDialog::Occasion::Asked, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(freeArea(dialog).contains(dialog.frameGeometry()));
    // Fitting the screen must not squeeze the dialog below the size its layout needs.
    EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
    EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
}

TEST_F(FormMainTest, HistoryDialogOpensInsideTheScreen)
{
    TFormMain& window = open();
    // Declared before the dialog that uses it, and so destroyed after it.
    HandOutLog log(historyPath());
    HistoryDialog dialog(log, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(freeArea(dialog).contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
    EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
}

// "Conta Pix (API)..." fits the screen; where its fields do not all show, each scrolls into view.
TEST_F(FormMainTest, PspAccountDialogOpensInsideTheScreen)
{
    TFormMain& window = open();
    PspAccountDialog dialog(window.ConfigPath(), QStringLiteral("12345678909"), &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(freeArea(dialog).contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
    expectEveryControlReachable(dialog, 15);
    // The buttons are checked without scrolling: they must show at once, however small the screen,
    // so that the dialog can always be saved or cancelled.
    for (const char* button : {"btnTestar", "btnSalvar", "btnCancelar"})
        EXPECT_TRUE(dialog.rect().contains(QRect(dialog.findChild<QWidget*>(button)->mapTo(&dialog, QPoint()),
                                                 dialog.findChild<QWidget*>(button)->size())))
            << button;
}

} // namespace
