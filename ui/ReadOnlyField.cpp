/*
 * Ties the silver background to the field's read-only state through a palette rule, which reads
 * that state whenever it runs.
 */
#include "ui/ReadOnlyField.h"

#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QLineEdit>

void makeReadOnlyField(QLineEdit* field)
{
    field->setReadOnly(true);
    addPaletteRule(field, [field](QPalette& shown) {
        if (field->isReadOnly())
            setThemedBackground(shown, QPalette::Base, QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    });
}

void setFieldReadOnly(QLineEdit* field, bool readOnly)
{
    field->setReadOnly(readOnly);
    applyPaletteRules(field);
}
