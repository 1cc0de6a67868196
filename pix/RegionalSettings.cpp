/*
 * Turns a locale name into the decimal separator for amounts, with Brazilian conventions wherever
 * the locale supplies none. fromSystem only finds the name; fromLocaleName makes the decision.
 */
#include "pix/RegionalSettings.h"

#include "platform/RegionalNumbers.h"

namespace {

// True for locale names that carry no regional conventions.
bool isNeutralLocale(std::string_view name)
{
    // The dot limits the prefix test to names such as C.UTF-8; a bare "C" needs its own
    // comparison.
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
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
    const std::optional<std::string> separator = decimalSeparatorOf(localeName);
    if (!separator || separator->empty())
        return brazilian();
    return RegionalSettings{*separator};
}
