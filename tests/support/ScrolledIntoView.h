#pragma once
// Scrolls a window's scroll area until the whole of control shows, as a user would to reach it.

#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

// The control's place in window after scrolling to it; the whole control is reachable when
// that place lies inside the scroll area's viewport.
inline QRect scrolledIntoView(QScrollArea& scroll, const QWidget& control, const QWidget& window)
{
    // Whole rectangle, not the text cursor that ensureWidgetVisible() settles for.
    const QRect inContent(control.mapTo(scroll.widget(), QPoint()), control.size());
    scroll.ensureVisible(inContent.center().x(), inContent.center().y(), inContent.width() / 2 + 1,
                         inContent.height() / 2 + 1);
    return {control.mapTo(&window, QPoint()), control.size()};
}
