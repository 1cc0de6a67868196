#include "pix/RegionalSettings.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace {

// True for locale names that carry no regional conventions.
bool isNeutralLocale(std::string_view name)
{
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// The locale name that governs numbers, by POSIX precedence.
std::string_view numericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

} // namespace

RegionalSettings RegionalSettings::brazilian()
{
    return RegionalSettings{","};
}

RegionalSettings RegionalSettings::fromSystem()
{
    return fromLocaleName(numericLocaleName());
}

RegionalSettings RegionalSettings::fromLocaleName(std::string_view localeName)
{
    if (isNeutralLocale(localeName))
        return brazilian();
    const std::string name(localeName);
    locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return brazilian();
    std::string separator = nl_langinfo_l(RADIXCHAR, locale);
    freelocale(locale);
    if (separator.empty())
        return brazilian();
    return RegionalSettings{separator};
}
