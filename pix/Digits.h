#pragma once

#include <algorithm>
#include <string_view>

// ASCII character classes for the codes' texts; unlike <cctype>, blind to the C locale.

constexpr bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

constexpr bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(static_cast<unsigned char>(c)); });
}

constexpr bool isAsciiAlnum(char c)
{
    return isDigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
