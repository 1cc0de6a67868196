/*
 * Picks the locale name for numbers from the environment, and reads a named locale's decimal
 * separator without changing the process's global locale.
 */
#include "platform/RegionalNumbers.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

std::string numericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to empty counts as unset, and the next is tried.
        if (value && *value)
            return value;
    }
    return {};
}

std::optional<std::string> decimalSeparatorOf(std::string_view localeName)
{
    const std::string name(localeName);
    locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return std::nullopt;
    // Copied before freelocale, which may invalidate the returned text.
    std::string separator = nl_langinfo_l(RADIXCHAR, locale);
    freelocale(locale);
    return separator;
}
