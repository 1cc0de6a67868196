/*
 * Measures how well text stands out by drawing a widget twice, with and without its text, and
 * comparing the pixels. The window check walks the child widgets, skips those with no text to
 * measure and reports the ones below the limit. The palettes and the scoped palette switch set the
 * look beforehand, since a measurement takes the widget as it is currently drawn.
 */
#include "tests/support/TextContrast.h"

#include "ui/ThemeColors.h"

#include <QApplication>
#include <QImage>
#include <QMetaProperty>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The property that holds each kind of widget's text.
constexpr const char* kTextProperties[] = {"text", "title", "plainText"};

// The first writable match in the list's order, or null for a widget that has none, such as a
// plain container; callers must test for null before measuring.
const char* textProperty(const QWidget& widget)
{
    const QMetaObject& meta = *widget.metaObject();
    for (const char* name : kTextProperties)
        if (const int index = meta.indexOfProperty(name); index >= 0 && meta.property(index).isWritable())
            return name;
    return nullptr;
}

QImage drawn(QWidget* widget)
{
    // One fixed format without alpha, so that the two drawings compare pixel by pixel.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

QPalette darkPalette()
{
    const QColor window(53, 53, 53);
    QPalette palette(Qt::white, window, QColor(80, 80, 80), QColor(25, 25, 25), QColor(40, 40, 40), Qt::white,
                     Qt::red, QColor(42, 42, 42), window);
    // The constructor gives every colour group the same colours, so the greyed text has to be set
    // afterwards.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(127, 127, 127));
    palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

QPalette highContrastPalette()
{
    QPalette palette(Qt::white, Qt::black, Qt::white, Qt::white, Qt::gray, Qt::white, Qt::yellow, Qt::black,
                     Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Qt::green);
    palette.setColor(QPalette::Highlight, Qt::cyan);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

ApplicationPalette::ApplicationPalette(const QPalette& palette)
    : mPrevious(QApplication::palette())
{
    QApplication::setPalette(palette);
    // Lets the windows handle what the change has queued before a test measures them.
    QApplication::processEvents();
}

ApplicationPalette::~ApplicationPalette()
{
    QApplication::setPalette(mPrevious);
    QApplication::processEvents();
}

double shownTextContrast(QWidget* widget)
{
    const QSignalBlocker quiet(widget);
    const char* property = textProperty(*widget);
    const QVariant text = widget->property(property);
    // A field's cursor, drawn in a colour of its own, stays put: at the start, where an
    // empty field has it.
    const QVariant cursor = widget->property("cursorPosition");
    if (cursor.isValid())
        widget->setProperty("cursorPosition", 0);
    const QImage withText = drawn(widget);
    widget->setProperty(property, QString());
    const QImage without = drawn(widget);
    widget->setProperty(property, text);
    // Only once the text is back: setting a text moves the cursor, and an empty field has no
    // position but 0.
    if (cursor.isValid())
        widget->setProperty("cursorPosition", cursor);

    // 1 is the lowest ratio there is, that of two equal colours.
    double contrast = 1;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            if (withText.pixel(x, y) != without.pixel(x, y))
                contrast = std::max(contrast, contrastRatio(withText.pixelColor(x, y), without.pixelColor(x, y)));
    return contrast;
}

QStringList unreadableTexts(QWidget* window)
{
    QStringList unreadable;
    // The search goes through all levels below window, but window itself is not measured.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const char* property = textProperty(*widget);
        if (!property || !widget->isVisible() || !widget->isEnabled()
            || widget->property(property).toString().isEmpty())
            continue;
        // Safe to call only past the checks above, which guarantee a text property.
        const double contrast = shownTextContrast(widget);
        if (contrast < kReadableContrast)
            unreadable << QStringLiteral("%1 '%2': %3")
                              .arg(widget->objectName(), widget->property(property).toString())
                              .arg(contrast, 0, 'f', 2);
    }
    return unreadable;
}
