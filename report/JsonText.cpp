/*
 * Walks the input once, copying valid multi-byte UTF-8 sequences whole and handling other bytes
 * singly.
 */
#include "report/JsonText.h"
#include "pix/Utf8.h"

#include <cstdio>

std::string jsonString(std::string_view text)
{
    std::string json = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, at);
            json += length ? text.substr(at, length) : "\uFFFD";
            // An invalid byte advances by one only, so valid text right after it is kept.
            at += length ? length : 1;
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
        ++at;
    }
    return json + "\"";
}
