#pragma once

#include <span>
#include <string>
#include <vector>

// A command line split into its operands (words that are not options) and its options,
// for commands whose options are all flags.
struct Operands {
    std::vector<std::string> words;
    std::vector<std::string> options;
};

Operands splitOperands(std::span<const std::string> args);
