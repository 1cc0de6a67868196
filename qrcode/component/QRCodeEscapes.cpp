/*
 * Decodes tilde escapes in one pass from left to right, with 1-based positions. decodeTildeEscapes
 * finds each pair of tildes with CPos, copies the plain text before it and turns the hex digits
 * inside into bytes. One malformed escape discards the whole result.
 */
#include "qrcode/component/QRCodeEscapes.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Control codes that make the data binary; tab, line feed and carriage return are text.
bool isBinaryByte(unsigned char b)
{
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

} // namespace

int CPos(char Ch, const QByteArray& Str, int Index)
{
    if (Index < 1 || Index > Str.size())
        return 0;
    const qsizetype found = Str.indexOf(Ch, Index - 1);
    return found < 0 ? 0 : static_cast<int>(found) + 1;
}

TildeDecoding decodeTildeEscapes(const QByteArray& code)
{
    TildeDecoding result;
    result.data.reserve(code.size());
    const int n = static_cast<int>(code.size());
    int i = 1;
    while (i <= n) {
        const int open = CPos('~', code, i);
        if (open == 0) {
            result.data.append(code.mid(i - 1));
            break;
        }
        const int close = CPos('~', code, open + 1);
        // Counts the characters between the tildes: in "~4142~" open is 1 and close is 6, so 4
        // digits make two bytes.
        const int inner = close - open - 1;
        if (close == 0 || inner % 2 != 0)
            return {};
        result.data.append(code.mid(i - 1, open - i));
        if (inner == 0)
            result.data.append('~');
        // The 1-based open is also the 0-based index of the first digit; for "~4142~" k is 1, then
        // 3.
        for (int k = open; k < close - 1; k += 2) {
            const int high = hexValue(code[k]);
            const int low = hexValue(code[k + 1]);
            if (high < 0 || low < 0)
                return {};
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            result.binary = result.binary || isBinaryByte(byte);
            result.data.append(static_cast<char>(byte));
        }
        i = close + 1;
    }
    result.ok = true;
    return result;
}
