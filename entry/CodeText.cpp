/*
 * Measures and trims typed text by the length it has in the payment code rather than by its UTF-8
 * bytes. The budget functions count through the same conversion that produces the carried text, so
 * the counter and the cut agree.
 */
#include "entry/CodeText.h"

#include "entry/KeySelection.h"
#include "pix/AsciiText.h"

#include <algorithm>

std::string CodeText(std::string_view text)
{
    std::string ascii = toAscii(text);
    std::erase_if(ascii, [](char ch) { return ch < 0x20 || ch == 0x7F; });
    std::transform(ascii.begin(), ascii.end(), ascii.begin(),
                   [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; });
    return ascii;
}

std::string CodeText(std::string_view text, LengthRule rule)
{
    std::string carried = CodeText(text);
    // max keeps a negative limit from becoming a huge size; min keeps resize from padding a short
    // text with null characters.
    carried.resize(std::min(carried.size(), std::size_t(std::max(rule.limit, 0))));
    return carried;
}

int carriedFreeTextRemaining(std::string_view key, std::string_view description)
{
    return FreeTextRemaining(static_cast<int>(toAscii(key).size()), static_cast<int>(CodeText(description).size()));
}

std::string descriptionText(std::string_view key, std::string_view text, std::string_view kept)
{
    const std::size_t least = CodeText(kept).size();
    std::string held(text);
    while (!held.empty() && carriedFreeTextRemaining(key, held) < 0 && CodeText(held).size() > least) {
        // The last character: its UTF-8 continuation bytes, then the byte they follow.
        while (held.size() > 1 && (static_cast<unsigned char>(held.back()) & 0xC0) == 0x80)
            held.pop_back();
        held.pop_back();
    }
    return held;
}
