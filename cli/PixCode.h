#pragma once

#include "cli/Options.h"

#include <span>
#include <string>

// The payment code options, shared by the pix and mail commands.
std::span<const OptionSpec> pixCodeOptions();

// The complete payment code (CRC included) that options describe. Throws UsageError for a
// missing option or a control character, PixError for a value the code cannot hold.
std::string pixCodeFromOptions(const ParsedOptions& options);
