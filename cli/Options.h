#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One accepted option: "--name VALUE" (or "--name=VALUE") when it takes a value,
// a plain flag "--name" otherwise.
struct OptionSpec {
    std::string_view name;        // without the leading "--"
    std::string_view valueName;   // empty for a flag
    std::string_view help;
};

// Bad command line; what() is a one-line Portuguese message for stderr.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ParsedOptions {
public:
    bool has(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
    std::string valueOr(std::string_view name, std::string fallback) const;

private:
    friend ParsedOptions parseOptions(std::span<const std::string>, std::span<const OptionSpec>);
    std::map<std::string, std::string, std::less<>> values_;
};

// The option called name ("help" included), or nullptr.
const OptionSpec* findOption(std::string_view name, std::span<const OptionSpec> specs);

// The whole number given for option name, fallback when it is absent. Throws UsageError
// unless it is plain decimal digits within lo..hi.
int integerOption(const ParsedOptions& options, std::string_view name, int fallback, int lo, int hi);

// Splits args into the options of specs with their values ("--help" included) and
// every other word, for commands that pass the rest on to another command.
std::pair<std::vector<std::string>, std::vector<std::string>> splitOptions(std::span<const std::string> args,
                                                                           std::span<const OptionSpec> specs);

// Parses args against specs; "--help" is always accepted as a flag.
// Throws UsageError for an unknown option, a missing value, a repeated option or a
// stray word.
ParsedOptions parseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs);

// "Uso: dovrel-cli <command> [opções]" followed by one line per option.
std::string optionsHelp(std::string_view command, std::string_view summary,
                        std::span<const OptionSpec> specs);
