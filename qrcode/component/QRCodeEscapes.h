#pragma once
// Tilde escapes of binary operation: "~~" is one tilde, "~4142~" the bytes 0x41 0x42.
#include <QByteArray>

// 1-based position of the first Ch in Str at or after Index; 0 when Index is out of
// range or Ch does not occur there.
int CPos(char Ch, const QByteArray& Str, int Index);

struct TildeDecoding {
    bool ok = false;      // false: the code holds a malformed escape
    bool binary = false;  // a control code other than tab, line feed or carriage return was produced
    QByteArray data;
};

TildeDecoding decodeTildeEscapes(const QByteArray& code);
