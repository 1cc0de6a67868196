#pragma once

#include <string>
#include <string_view>

// 8-bit text in a code page (CP_UTF8 for the program's own texts, CP_ACP for the system's
// ANSI code page) to and from UTF-16, the text of the system's wide-character calls.
std::wstring wideFromCodePage(unsigned codePage, std::string_view text);
std::string codePageFromWide(unsigned codePage, std::wstring_view text);

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

// The system's description of error (a GetLastError code), in UTF-8.
std::string systemErrorText(unsigned long error);
