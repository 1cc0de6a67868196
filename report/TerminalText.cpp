/*
 * Copies printable ASCII directly and decides the rest first by byte, then by code point for valid
 * multi-byte sequences.
 */
#include "report/TerminalText.h"
#include "pix/Utf8.h"

#include <cstdio>

namespace {

bool isHiddenControl(char32_t point)
{
    // C1 controls are valid two-byte UTF-8, so U+0085 passes the byte tests and has to be caught
    // by code point, as do the direction controls.
    return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

} // namespace

std::string visibleText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    char escaped[8];
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            ++at;
            continue;
        }
        // Zero stands for ASCII controls as well as malformed bytes; either is written as a single
        // escape, so a newline shows as \x0a.
        const std::size_t length = c >= 0x80 ? utf8SequenceLength(text, at) : 0;
        if (length == 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
            shown += escaped;
            ++at;
            continue;
        }
        if (const char32_t point = utf8CodePoint(text, at, length); isHiddenControl(point)) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
            shown += escaped;
        } else {
            shown += text.substr(at, length);
        }
        at += length;
    }
    return shown;
}
