#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

// Exit codes of dovrel-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNotPaid = 3; // --wait: no payment arrived in time

// One subcommand of dovrel-cli. Each lives in cli/<Name>Command.cpp, which defines a
// `const Command <name>Command`, and is listed once in the table in cli/main.cpp.
struct Command {
    std::string_view name;
    std::string_view summary;
    // args are the words after the command name; returns the exit code. Errors are thrown:
    // main reports them and maps them to exit codes, UsageError and PixError to kExitBadInput,
    // anything else to kExitFailure.
    int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};
