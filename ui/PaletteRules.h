#pragma once
// Colours a widget shows on top of the palette it inherits, worked out anew whenever
// that palette changes, so that switching the system to a dark theme while a window is
// open recolours it too.

#include <QPalette>

#include <functional>

class QWidget;

// rule gets the palette the widget inherits and sets the roles the widget shows
// otherwise. It runs at once and at every change of the inherited palette; a widget's
// rules run in the order they were added.
using PaletteRule = std::function<void(QPalette& shown)>;
void addPaletteRule(QWidget* widget, PaletteRule rule);

// Runs the widget's rules again, after something they read has changed.
void applyPaletteRules(QWidget* widget);
