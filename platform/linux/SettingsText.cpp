/*
 * Settings text is UTF-8 here, so both conversions copy the bytes unchanged and no character is
 * lost.
 */
#include "platform/SettingsText.h"

bool settingsTextIsUtf8()
{
    return true;
}

std::string settingsTextFromUtf8(std::string_view utf8)
{
    return std::string(utf8);
}

std::string utf8FromSettingsText(std::string_view stored)
{
    return std::string(stored);
}

std::vector<std::string> settingsTextLostCharacters(std::string_view)
{
    return {};
}
