#pragma once

class QLineEdit;

// A field the program fills and the user only reads or copies: read-only, on the
// silver background that tells it apart from the fields the user types in.
void makeReadOnlyField(QLineEdit* field);
