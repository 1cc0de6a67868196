/*
 * Asks Windows for the user's locale name and for a named locale's decimal separator, converting
 * between UTF-8 and UTF-16 on the way.
 */
#include "platform/RegionalNumbers.h"

#include "platform/windows/WindowsText.h"

#include <windows.h>

std::string numericLocaleName()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return {};
    return utf8FromWide(name);
}

// The separator the user chose in the regional settings where localeName is their own locale.
std::optional<std::string> decimalSeparatorOf(std::string_view localeName)
{
    const std::wstring name = wideFromUtf8(localeName);
    // To GetLocaleInfoEx an empty name means the invariant locale, so it is refused first.
    if (name.empty() || !::IsValidLocaleName(name.c_str()))
        return std::nullopt;
    wchar_t separator[8];
    const int length = ::GetLocaleInfoEx(name.c_str(), LOCALE_SDECIMAL, separator, 8);
    // The count includes the terminating null: "," gives 2, an empty separator 1, a failure 0.
    if (length <= 1)
        return std::nullopt;
    return utf8FromWide(std::wstring_view(separator, std::size_t(length - 1)));
}
