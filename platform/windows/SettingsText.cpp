#include "platform/SettingsText.h"

#include "platform/windows/WindowsText.h"

#include <windows.h>

bool settingsTextIsUtf8()
{
    return ::GetACP() == CP_UTF8;
}

std::string settingsTextFromUtf8(std::string_view utf8)
{
    return codePageFromWide(CP_ACP, wideFromUtf8(utf8));
}

std::string utf8FromSettingsText(std::string_view stored)
{
    return utf8FromWide(wideFromCodePage(CP_ACP, stored));
}
