#pragma once

#include <cstddef>
#include <string_view>

// Length of the valid UTF-8 sequence starting at text[at], 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The code point of a valid sequence of the given length at text[at].
char32_t utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);
