#include "platform/SettingsText.h"

#include "platform/windows/WindowsText.h"

#include <windows.h>

#include <algorithm>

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

std::vector<std::string> settingsTextLostCharacters(std::string_view utf8)
{
    std::vector<std::string> lost;
    if (settingsTextIsUtf8())
        return lost;
    const std::wstring wide = wideFromUtf8(utf8);
    for (std::size_t at = 0; at < wide.size();) {
        // A character beyond the first 65536 is a pair of UTF-16 units.
        const std::size_t length = IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size() ? 2 : 1;
        const std::wstring_view character(wide.data() + at, length);
        at += length;
        // The code page's best fit (Ł as L) loses the character as much as "?" does.
        if (wideFromCodePage(CP_ACP, codePageFromWide(CP_ACP, character)) == character)
            continue;
        std::string text = utf8FromWide(character);
        if (std::find(lost.begin(), lost.end(), text) == lost.end())
            lost.push_back(std::move(text));
    }
    return lost;
}
