#pragma once

#include <QString>

// The mail's plain-text part: the default template's message in words, with the
// merchant and the amount the code carries, and the code itself to copy and paste.
QString paymentMailText(const QString& code);
