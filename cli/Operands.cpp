/*
 * Sorts words by a leading "--", keeping their order within each list.
 */
#include "cli/Operands.h"

Operands splitOperands(std::span<const std::string> args)
{
    Operands split;
    for (const std::string& arg : args)
        (arg.starts_with("--") ? split.options : split.words).push_back(arg);
    return split;
}
