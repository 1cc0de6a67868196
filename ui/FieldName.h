#pragma once

#include <QString>

class QWidget;

// The name the user knows field by: the one a screen reader reads, its accessible name or
// else the text of the label it is the buddy of.
QString FieldName(QWidget* field);
