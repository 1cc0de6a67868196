#pragma once

#include <string>
#include <string_view>
#include <vector>

// The encoding of the settings file's text: UTF-8 on Linux, the active ANSI code page on
// Windows (Windows-1252 on a Brazilian system), where other programs read the file too.

// Whether that encoding is UTF-8 (a new file then starts with the UTF-8 byte-order mark).
bool settingsTextIsUtf8();

// utf8 in that encoding; a character it cannot hold becomes the code page's best fit or
// its replacement character.
std::string settingsTextFromUtf8(std::string_view utf8);

// Stored text in that encoding as UTF-8.
std::string utf8FromSettingsText(std::string_view stored);

// The characters of utf8 that the encoding cannot hold, so that they would not come back as
// they were: each once, in their order, as UTF-8; none when it holds them all.
std::vector<std::string> settingsTextLostCharacters(std::string_view utf8);
