#include "ui/ReadOnlyField.h"

#include <QLineEdit>

void makeReadOnlyField(QLineEdit* field)
{
    field->setReadOnly(true);
    QPalette colors = field->palette();
    colors.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    field->setPalette(colors);
}
