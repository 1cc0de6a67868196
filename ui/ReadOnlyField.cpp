#include "ui/ReadOnlyField.h"

#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QLineEdit>

void makeReadOnlyField(QLineEdit* field)
{
    field->setReadOnly(true);
    addPaletteRule(field, [](QPalette& shown) {
        setThemedBackground(shown, QPalette::Base, QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
    });
}
