#pragma once

#include "cli/Options.h"

#include <span>
#include <string>
#include <string_view>

// Commands that also take the payment code options of `dovrel-cli pix` (mail, poster):
// they split their own options from the words left for the code with splitOptions.

// The complete payment code (CRC included) that options describe. Throws UsageError for a
// missing option or a control character, PixError for a value the code cannot hold.
std::string pixCodeFromOptions(const ParsedOptions& options);

// The code that words (payment code options and their values) describe; throws as above,
// and UsageError for a word that is no payment code option.
std::string pixCodeFromWords(std::span<const std::string> words);

// The help of such a command: its own options, then a pointer to the code's options.
std::string optionsHelpWithPixCode(std::string_view command, std::string_view summary,
                                   std::span<const OptionSpec> specs);
