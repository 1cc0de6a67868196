#pragma once
// Text contrast as the user sees it: each text of a window measured on the rendered
// widget, under palettes the windows must stay readable with.

#include <QPalette>
#include <QStringList>

class QWidget;

// Light text on dark grey, as dark themes have it.
QPalette darkPalette();
// White text on black, as high-contrast themes have it.
QPalette highContrastPalette();

// Sets the application's palette for the life of the object, as the system would when
// the user switches themes with the windows open, and then puts the old one back.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette);
    ~ApplicationPalette();
    ApplicationPalette(const ApplicationPalette&) = delete;
    ApplicationPalette& operator=(const ApplicationPalette&) = delete;

private:
    QPalette mPrevious;
};

// The WCAG contrast of widget's text with what is drawn behind it: the widget is drawn
// with and without its text; the pixels that differ are the text, and the one that
// stands out most from the textless drawing gives the text's colour. 1 when no pixel
// differs. The text is put back, without signals, so that no handler sees the change.
double shownTextContrast(QWidget* widget);

// The shown texts of window's enabled, visible widgets (labels, fields, buttons, check
// boxes, group titles) whose contrast is below 4.5 : 1, each as "name 'text': ratio".
QStringList unreadableTexts(QWidget* window);
