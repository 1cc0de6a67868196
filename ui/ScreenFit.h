#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

// Windows are laid out in pixels at 96 dpi. Scaled for the display, one may be larger than
// the screen's free area (the screen less its taskbar): it then shrinks to that area and
// scrolls its content, so that every control stays reachable.

// The window's size for a designed client size in room (both without the frame): the
// designed size where it fits, else as much as fits; a side cut to room gets a scroll bar,
// which the other side makes room for where it can.
QSize fittedClientSize(QSize designed, QSize room, int scrollBarExtent);

// Puts content, at the size it has, in a frameless scroll area that fills window: at its
// designed size the window looks as if content were its own client area.
QScrollArea* scrollingClient(QWidget& window, QWidget* content);

// Fixes window's size to designed or to what fits its screen's free area with the frame,
// and, when centre is set, centres it inside that area.
void fitToScreen(QWidget& window, QSize designed, bool centre);
