#include "entry/CodeText.h"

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
    carried.resize(std::min(carried.size(), std::size_t(std::max(rule.limit, 0))));
    return carried;
}
