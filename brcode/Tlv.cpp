#include "brcode/Tlv.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool twoDigits(std::string_view text)
{
    return text.size() == 2 && isDigit(text[0]) && isDigit(text[1]);
}

} // namespace

TlvChain parseTlv(std::string_view text, std::size_t base)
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
        if (size > text.size() - at - 4) {
            chain.fault = TlvFault{offset, std::string(id), "o comprimento " + std::string(length) + " passa do fim do texto"};
            break;
        }
        chain.objects.push_back({std::string(id), std::string(text.substr(at + 4, size)), offset, {}});
        at += 4 + size;
    }
    return chain;
}
