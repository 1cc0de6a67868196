#pragma once

#include "pix/RegionalSettings.h"

#include <QChar>

class QObject;

// The amount field's currency entry: a digit, backspace or tab reformats a plain
// line edit's text so that digits shift in from the right; only backspace and tab
// reach the field afterwards (Key is set to 0 otherwise). Other components are left
// alone. Throws PixError when the field holds no number.
void FormatarComoMoeda(QObject* Componente, QChar& Key, const RegionalSettings& settings);
