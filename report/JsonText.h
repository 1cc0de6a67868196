#pragma once

#include <string>
#include <string_view>

// text as a JSON string literal, quotes included. Bytes that are not valid UTF-8
// become U+FFFD, so the output is always valid JSON whatever the input held.
std::string jsonString(std::string_view text);
