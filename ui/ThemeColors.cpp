/*
 * Judges colours by their relative luminance and fits fixed ones to a palette. Both setters end in
 * the same test: under a default light palette the fixed colour stands. Otherwise themedTextColor
 * blends text stepwise until contrastRatio reaches kReadableContrast, while setThemedBackground
 * takes its colour whole or not at all.
 */
#include "ui/ThemeColors.h"

#include <cmath>

namespace {

constexpr QPalette::ColorGroup kColorGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

double relativeLuminance(const QColor& color)
{
    // Undoes the sRGB gamma, which has a straight segment near black, since the weights below hold
    // only for linear light.
    const auto linear = [](float channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

bool darkOnLight(const QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background)
{
    return relativeLuminance(palette.color(QPalette::Active, text))
           < relativeLuminance(palette.color(QPalette::Active, background));
}

// Steps from color towards target, a tenth of the way at a time.
QColor mixed(const QColor& color, const QColor& target, int tenths)
{
    const auto channel = [tenths](int from, int to) { return from + (to - from) * tenths / 10; };
    const QColor a = color.toRgb();
    const QColor b = target.toRgb();
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 also keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDefaultLightPalette(const QPalette& palette)
{
    return darkOnLight(palette, QPalette::Text, QPalette::Base)
           && darkOnLight(palette, QPalette::WindowText, QPalette::Window);
}

QColor themedTextColor(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole textRole,
                       QPalette::ColorRole backgroundRole, const QColor& fixed)
{
    if (isDefaultLightPalette(palette))
        return fixed;
    if (fixed == QColor(Qt::black))
        return palette.color(group, textRole);
    // Towards the active text, which the palette makes readable even where its greyed
    // text of disabled fields is not.
    const QColor text = palette.color(QPalette::Active, textRole);
    const QColor background = palette.color(group, backgroundRole);
    // Zero tenths comes first, so an already readable colour returns unchanged. Dark red (160, 0,
    // 0) on black with white text starts near 2.5 and stops at four tenths, (198, 102, 102), near
    // 5.5.
    for (int tenths = 0; tenths < 10; ++tenths) {
        const QColor shown = mixed(fixed, text, tenths);
        if (contrastRatio(shown, background) >= kReadableContrast)
            return shown;
    }
    return text;
}

void setThemedTextColor(QPalette& palette, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole,
                        const QColor& fixed)
{
    // Reads go to this copy because writing the Active group would alter both the light-palette
    // test and the text colour that later groups blend towards.
    const QPalette inherited = palette;
    for (const QPalette::ColorGroup group : kColorGroups)
        palette.setColor(group, textRole, themedTextColor(inherited, group, textRole, backgroundRole, fixed));
}

void setThemedBackground(QPalette& palette, QPalette::ColorRole backgroundRole, QPalette::ColorRole textRole,
                         const QColor& fixed)
{
    // Decided once, before the loop overwrites the background the test may read; the Active text
    // decides for every group.
    const bool keep = isDefaultLightPalette(palette)
                      || contrastRatio(palette.color(QPalette::Active, textRole), fixed) >= kReadableContrast;
    for (const QPalette::ColorGroup group : kColorGroups)
        palette.setColor(group, backgroundRole, keep ? fixed : palette.color(group, backgroundRole));
}
