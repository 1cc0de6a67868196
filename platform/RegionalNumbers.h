#pragma once

#include <optional>
#include <string>
#include <string_view>

// The number conventions of the system's locales.

// The name of the locale that governs numbers for this user: on Linux the first of LC_ALL,
// LC_NUMERIC and LANG that is set (empty when none is); on Windows the user's own locale
// ("pt-BR").
std::string numericLocaleName();

// The decimal separator of the locale named localeName; nullopt when the system does not
// have that locale.
std::optional<std::string> decimalSeparatorOf(std::string_view localeName);
