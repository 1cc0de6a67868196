#pragma once

class QLineEdit;

// A field the program fills and the user only reads or copies: read-only, on the
// silver background that tells it apart from the fields the user types in (under a
// palette whose text does not read on silver, the palette's own background).
void makeReadOnlyField(QLineEdit* field);

// Makes field read-only or typed in again; a field made by makeReadOnlyField takes the look
// of either.
void setFieldReadOnly(QLineEdit* field, bool readOnly);
