/*
 * Splits, parses and documents command lines from tables of OptionSpec. splitOptions and
 * parseOptions both look names up through findOption, which adds "help" to the table it is given,
 * so they agree on what an option is. parseOptions reports bad input as UsageError, while
 * splitOptions passes unrecognised words on for another parse to judge. Values stay text in
 * ParsedOptions until integerOption reads one as a number.
 */
#include "cli/Options.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

constexpr OptionSpec kHelpOption{"help", "", "mostra esta ajuda"};
// Where option descriptions start in --help.
constexpr std::size_t kOptionColumn = 24;

} // namespace

// The pointer leads into the caller's table, or to kHelpOption, so it must not be used after that
// table is gone.
const OptionSpec* findOption(std::string_view name, std::span<const OptionSpec> specs)
{
    if (name == kHelpOption.name)
        return &kHelpOption;
    const auto found = std::find_if(specs.begin(), specs.end(),
                                    [&](const OptionSpec& spec) { return spec.name == name; });
    return found == specs.end() ? nullptr : &*found;
}

bool ParsedOptions::has(std::string_view name) const
{
    return values_.find(name) != values_.end();
}

// A flag that was given yields an empty string, not nullopt; both absent and present are told
// apart by the optional, not by the text.
std::optional<std::string> ParsedOptions::value(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::string ParsedOptions::valueOr(std::string_view name, std::string fallback) const
{
    // The fallback stands in for an absent option, not for an empty one: "--subject=" gives "".
    return value(name).value_or(std::move(fallback));
}

std::pair<std::vector<std::string>, std::vector<std::string>> splitOptions(std::span<const std::string> args,
                                                                           std::span<const OptionSpec> specs)
{
    std::vector<std::string> own, rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        // For "--port=25" the '=' is at 6, so 4 characters are taken: "port". Without '=' the
        // count is npos - 2, still huge, and substr stops at the end of the word.
        const OptionSpec* spec =
            word.starts_with("--") ? findOption(word.substr(2, word.find('=') - 2), specs) : nullptr;
        if (!spec) {
            rest.push_back(args[i]);
            continue;
        }
        own.push_back(args[i]);
        // The next word is taken whatever it looks like, just as parseOptions does, or the two
        // would disagree on where values lie. A value missing at the very end is left for
        // parseOptions to report.
        if (!spec->valueName.empty() && word.find('=') == std::string_view::npos && i + 1 < args.size())
            own.push_back(args[++i]);
    }
    return {own, rest};
}

ParsedOptions parseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs)
{
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (!word.starts_with("--"))
            throw UsageError("argumento inesperado: " + args[i]);
        const std::string_view nameAndValue = word.substr(2);
        // The first '=' separates name and value, so "--subject=a=b" has the value "a=b". Without
        // one, equals is npos and the name is the whole word.
        const auto equals = nameAndValue.find('=');
        const std::string name(nameAndValue.substr(0, equals));
        const OptionSpec* spec = findOption(name, specs);
        if (!spec)
            throw UsageError("opção desconhecida: --" + name);
        // Refused here because the emplace below would keep the first value and silently drop the
        // second.
        if (parsed.has(name))
            throw UsageError("opção repetida: --" + name);

        std::string value;
        if (spec->valueName.empty()) {
            if (equals != std::string_view::npos)
                throw UsageError("a opção --" + name + " não aceita valor");
        } else if (equals != std::string_view::npos) {
            value = nameAndValue.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Advancing i marks the word as used, so the loop does not meet it again as a stray
            // argument. It may itself start with "--".
            value = args[++i];
        } else {
            throw UsageError("falta o valor da opção --" + name);
        }
        parsed.values_.emplace(name, std::move(value));
    }
    return parsed;
}

std::string optionsHelp(std::string_view command, std::string_view summary,
                        std::span<const OptionSpec> specs)
{
    std::ostringstream help;
    help << "Uso: dovrel-cli " << command << " [opções]\n" << summary << "\n\nOpções:\n";
    auto describe = [&](const OptionSpec& spec) {
        std::string option = "--";
        option.append(spec.name);
        if (!spec.valueName.empty())
            option.append(" ").append(spec.valueName);
        // Columns count characters, not UTF-8 bytes ("ENDEREÇO" is 8 wide).
        const auto width = static_cast<std::size_t>(std::count_if(
            option.begin(), option.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        // "--to ENDEREÇO" is 13 wide and gets 11 spaces; an option of 24 or more gets two, so it
        // never touches its description.
        help << "  " << option << std::string(width < kOptionColumn ? kOptionColumn - width : 2, ' ')
             << spec.help << '\n';
    };
    for (const OptionSpec& spec : specs)
        describe(spec);
    describe(kHelpOption);
    return help.str();
}

int integerOption(const ParsedOptions& options, std::string_view name, int fallback, int lo, int hi)
{
    const auto text = options.value(name);
    // The fallback is not held to lo..hi, so it can signal absence: runPix passes 0 with a range
    // that starts at 1.
    if (!text)
        return fallback;
    // from_chars reports a number beyond int instead of overflowing; it would take a sign.
    int value = 0;
    const char* end = text->data() + text->size();
    const bool digits = !text->empty() && std::all_of(text->begin(), text->end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    const auto parsed = std::from_chars(text->data(), end, value);
    // The digit test turns away "-5" and empty text, the error code a number too big for int, and
    // the last two comparisons a number out of range.
    if (!digits || parsed.ec != std::errc() || parsed.ptr != end || value < lo || value > hi)
        throw UsageError("valor inválido para --" + std::string(name) + ": " + *text + " (use " +
                         std::to_string(lo) + ".." + std::to_string(hi) + ")");
    return value;
}
