#pragma once

#include <QByteArray>
#include <QString>

// One header field, "Name: value", ready for the message: lines of at most 78 characters
// joined by CR LF and a blank (RFC 5322 folding), without the final CR LF. A value of
// printable ASCII is folded at its blanks. Any other value (accents, control
// characters, blanks at its ends, a word too long for a line, text that looks like an
// encoded word) goes out as RFC 2047 encoded words in UTF-8, each at most 75 characters
// and holding whole characters, so that every reader decodes the value exactly.
QByteArray foldedHeaderField(const char* name, const QString& value);
