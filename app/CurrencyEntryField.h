#pragma once

#include "pix/RegionalSettings.h"

#include <QChar>

class QObject;

// The amount field's currency entry: a digit, backspace or tab reformats a plain
// line edit's text so that digits shift in from the right; only backspace and tab
// reach the field afterwards: returns Key for them, a null character otherwise.
// Other components are left alone (Key is returned). Throws std::runtime_error when
// the field holds no number.
QChar FormatarComoMoeda(QObject* Componente, QChar Key, const RegionalSettings& settings);
