/*
 * Splits a payment code into identifier, length and value objects, one after another from the
 * front. Reading stops at the first fault, and the objects before it stay in the result. One level
 * is read per call: children stay empty, and a template's value takes another call, with base set
 * to where that value starts so that offsets still refer to the whole code.
 */
#include "brcode/Tlv.h"

#include "pix/Digits.h"

#include <algorithm>

namespace {

bool twoDigits(std::string_view text)
{
    return text.size() == 2 && isDigit(text[0]) && isDigit(text[1]);
}

bool continuesCharacter(char c)
{
    // Bytes after the first in a UTF-8 sequence have 10 as their top two bits.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where a value of count units starting at from ends, or npos when the text ends first.
std::size_t valueEnd(std::string_view text, std::size_t from, std::size_t count, LengthUnit unit)
{
    // from must not lie past the end of the text, or the subtraction would wrap around; parseTlv's
    // test for four bytes ensures it.
    if (unit == LengthUnit::Bytes)
        return count <= text.size() - from ? from + count : std::string_view::npos;
    std::size_t end = from;
    for (std::size_t characters = 0; characters < count; ++characters) {
        if (end == text.size())
            return std::string_view::npos;
        ++end;
        // Takes the rest of a character: "São" with count 3 ends four bytes on.
        while (end < text.size() && continuesCharacter(text[end]))
            ++end;
    }
    return end;
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !continuesCharacter(c); }));
}

TlvChain parseTlv(std::string_view text, std::size_t base, LengthUnit unit)
{
    TlvChain chain;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t offset = base + at;
        if (text.size() - at < 4) {
            chain.fault = TlvFault{offset, {}, "objeto incompleto no fim do texto, na posição " + std::to_string(offset)};
            break;
        }
        const std::string_view id = text.substr(at, 2);
        const std::string_view length = text.substr(at + 2, 2);
        if (!twoDigits(id)) {
            chain.fault = TlvFault{offset, {}, "identificador sem dois dígitos na posição " + std::to_string(offset)};
            break;
        }
        if (!twoDigits(length)) {
            chain.fault = TlvFault{offset, std::string(id), "comprimento sem dois dígitos"};
            break;
        }
        const std::size_t size = static_cast<std::size_t>((length[0] - '0') * 10 + (length[1] - '0'));
        const std::size_t end = valueEnd(text, at + 4, size, unit);
        if (end == std::string_view::npos) {
            chain.fault = TlvFault{offset, std::string(id), "o comprimento " + std::string(length) + " passa do fim do texto"};
            break;
        }
        chain.objects.push_back({std::string(id), std::string(text.substr(at + 4, end - at - 4)), offset, {}});
        at = end;
    }
    return chain;
}
