#pragma once

#include "app/EditField.h"
#include "pix/RegionalSettings.h"

#include <QChar>

// The amount field: an edit field whose filter also meets the Delete key, as the
// character 127, since over a selected amount Delete replaces it as typing does.
class CurrencyEntryField : public EditField {
    Q_OBJECT
public:
    using EditField::EditField;

protected:
    bool event(QEvent* event) override;
};

// The amount field's currency entry: a digit, backspace or tab reformats a plain
// line edit's text so that digits shift in from the right; a digit, backspace or
// delete typed over the whole text replaces it. Only backspace and tab (and delete
// when it replaces nothing) reach the field afterwards: returns Key for them, a null
// character otherwise. Other components are left alone (Key is returned). Throws
// std::runtime_error when the field holds no number.
QChar FormatarComoMoeda(QObject* Componente, QChar Key, const RegionalSettings& settings);
