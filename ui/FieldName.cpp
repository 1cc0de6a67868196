/*
 * Asks Qt's accessibility layer for the name, with objectName as the fallback.
 */
#include "ui/FieldName.h"

#include <QAccessible>
#include <QWidget>

QString FieldName(QWidget* field)
{
    const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    return face ? face->text(QAccessible::Name).trimmed() : field->objectName();
}
