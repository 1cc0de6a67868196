/*
 * Reads and rewrites the text of Config.cfg purely in memory. Lookup and replacement both cut the
 * text with splitConfigLines and compare keys through configLineKey, so they agree on which lines
 * belong to a key. The split returns views into the caller's content, which must stay alive and
 * unchanged while they are used.
 */
#include "config/ConfigFormat.h"

#include <array>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr auto kHeaderLines = std::to_array<std::string_view>({
    "####                                       #####",
    "#### Arquivo de Configuração Mavro Lite    #####",
    "#### Dovrel - pagamentos Pix por QR Code   #####",
    "####                                       #####",
});

} // namespace

std::vector<std::string_view> splitConfigLines(std::string_view content)
{
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const auto lf = content.find('\n');
        std::string_view line = content.substr(0, lf);
        // A CR goes only when an LF follows it; one that ends the text without an LF stays in the
        // line.
        if (line.ends_with('\r') && lf != std::string_view::npos)
            line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        content.remove_prefix(lf + 1);
    }
    return lines;
}

std::optional<std::string_view> configLineKey(std::string_view line)
{
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, blank);
}

std::optional<std::string> findConfigValue(std::string_view content, std::string_view key)
{
    // On a match the line holds at least the key and its blank, so size() + 1 stays in range: "a b
    // c" gives "b c" for key "a", and "a " gives an empty value.
    for (const std::string_view line : splitConfigLines(content))
        if (configLineKey(line) == key)
            return std::string(line.substr(key.size() + 1));
    return std::nullopt;
}

std::string setConfigValue(std::string_view content, std::string_view key, std::string_view value)
{
    const std::string entry = std::string(key) + ' ' + std::string(value);
    std::string updated;
    // A first estimate, not a bound: each bare LF grows into CR LF.
    updated.reserve(content.size() + entry.size() + kLineEnd.size());
    bool found = false;
    for (const std::string_view line : splitConfigLines(content)) {
        const bool matches = configLineKey(line) == key;
        found = found || matches;
        updated += matches ? std::string_view(entry) : line;
        updated += kLineEnd;
    }
    if (!found) {
        updated += entry;
        updated += kLineEnd;
    }
    return updated;
}

std::string configHeader(bool byteOrderMark)
{
    std::string header(byteOrderMark ? kUtf8ByteOrderMark : std::string_view());
    for (const std::string_view line : kHeaderLines) {
        header += line;
        header += kLineEnd;
    }
    return header;
}
