/*
 * Fits a window to the free area of its screen. fitToScreen measures frame and area,
 * fittedClientSize works out the client size from them, and scrollingClient supplies the scroll
 * area that keeps content reachable when the window comes out smaller.
 */
#include "ui/ScreenFit.h"

#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

// A 400 x 600 design in a room of 800 x 500 with a 20 pixel bar is cut to 400 x 500, then widened
// to 420 for the vertical bar.
QSize fittedClientSize(QSize designed, QSize room, int scrollBarExtent)
{
    QSize size = designed.boundedTo(room);
    if (size.height() < designed.height())
        size.setWidth(std::min(room.width(), designed.width() + scrollBarExtent));
    if (size.width() < designed.width())
        size.setHeight(std::min(room.height(), designed.height() + scrollBarExtent));
    return size;
}

QScrollArea* scrollingClient(QWidget& window, QWidget* content)
{
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("clientScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    // The window's own background, not the base colour of a scroll area's viewport.
    area->viewport()->setBackgroundRole(QPalette::Window);
    content->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void fitToScreen(QWidget& window, QSize designed, bool centre)
{
    // The frame is known once the window exists on the platform.
    window.winId();
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QScreen* screen = window.screen();
    if (!screen) {
        window.setFixedSize(designed);
        return;
    }
    const QRect area = screen->availableGeometry();
    // At least one pixel each way remains, even if the frame takes up the whole area.
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = fittedClientSize(designed, room, window.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    window.setFixedSize(size);
    if (centre) {
        const QRect frameRect(QPoint(), size.grownBy(frame));
        QPoint topLeft = area.center() - frameRect.center();
        // The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires; a window too wide for the area starts at its left edge.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frameRect.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frameRect.height())));
        window.move(topLeft);
    }
}
