#pragma once
// The colours the windows fix in their light look (the silver of read-only fields, the
// yellow of the counters, the limit red) and what they become under any other palette,
// such as a dark or high-contrast theme: there text and background come from the
// palette, and a fixed colour stays only where text remains readable with it.

#include <QColor>
#include <QPalette>

// Dark red, for a problem told in a line of a window rather than in a box.
inline const QColor kProblemTextColor(0xA0, 0, 0);

// The least contrast at which text counts as readable (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// WCAG 2 contrast ratio of two opaque colours, from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b);

// Whether palette is the default light one the fixed colours were chosen for: dark text
// on light backgrounds, in fields and on the window alike.
bool isDefaultLightPalette(const QPalette& palette);

// The colour of text drawn in group's textRole on its backgroundRole when the light look
// gives it fixed. Under the default light palette that is fixed itself. Under any other,
// black (the light look's plain text) is the palette's text; another colour stays where
// it is readable on the palette's background, and is otherwise brought towards the
// palette's active text until it is, so that a warning still shows as one and greyed
// text stays legible.
QColor themedTextColor(const QPalette& palette, QPalette::ColorGroup group, QPalette::ColorRole textRole,
                       QPalette::ColorRole backgroundRole, const QColor& fixed);

// Sets textRole in every colour group to themedTextColor.
void setThemedTextColor(QPalette& palette, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole,
                        const QColor& fixed);

// Sets backgroundRole, which the light look gives fixed, in every colour group: to fixed
// under the default light palette, and under any other where the palette's textRole
// is readable on it; otherwise to the palette's own.
void setThemedBackground(QPalette& palette, QPalette::ColorRole backgroundRole, QPalette::ColorRole textRole,
                         const QColor& fixed);
