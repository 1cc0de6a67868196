#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 text to 7-bit ASCII, one ASCII character per code point:
// ASCII stays, a character with an unaccented look-alike becomes it
// ("São" -> "Sao", "Ç" -> "C"), anything else becomes "?". A malformed
// UTF-8 byte counts as one character and becomes "?".
std::string toAscii(std::string_view utf8);
