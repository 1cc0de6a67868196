/*
 * Fills a combo box from a fixed table, keeping each QColor as its item's data, which reading and
 * selecting use instead of the name.
 */
#include "app/ColorPicker.h"

#include <QPixmap>

namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

QPixmap swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return pixmap;
}

} // namespace

ColorPicker::ColorPicker(QWidget* parent)
    : QComboBox(parent)
{
    setIconSize(QSize(16, 12));
    for (const NamedColor& entry : kStandardColors) {
        // This constructor ignores the alpha byte, so 0xFF0000 gives an opaque red.
        const QColor color(entry.rgb);
        addItem(swatch(color), QString::fromLatin1(entry.name), color);
    }
}

QColor ColorPicker::Selected() const
{
    // With no current item the data is empty and the result is an invalid QColor.
    return currentData().value<QColor>();
}

void ColorPicker::Select(const QColor& color)
{
    const int index = findData(color);
    if (index >= 0)
        setCurrentIndex(index);
}
