#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of Config.cfg, independent of where it is stored.

// Splits at LF or CR LF; the last line may lack a line break.
std::vector<std::string_view> splitConfigLines(std::string_view content);

// The text before a line's first blank; nullopt when the line has none, so such a line
// (an empty one included) is the entry of no key, not even of the empty one.
std::optional<std::string_view> configLineKey(std::string_view line);

// The value of the first line whose key is `key`: everything after its first blank.
std::optional<std::string> findConfigValue(std::string_view content, std::string_view key);

// content with every line of `key` replaced by "key value", or that line appended;
// every line ends in CR LF.
std::string setConfigValue(std::string_view content, std::string_view key, std::string_view value);

// The four header lines of a new file, led by the UTF-8 byte-order mark when byteOrderMark.
std::string configHeader(bool byteOrderMark = true);
