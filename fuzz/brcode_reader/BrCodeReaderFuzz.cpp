// libFuzzer target: the BR Code reader on any text. It must never crash, and a code it
// calls valid must hold together: objects that add up to the text and a CRC that a
// second, table-driven computation confirms.
#include "brcode/BrCode.h"
#include "brcode/BrCodeObjects.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// CRC-16/CCITT-FALSE by a 256-entry table, independent of the reader's bitwise one.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[byte] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

std::uint16_t tableCrc(std::string_view text)
{
    std::uint16_t crc = 0xFFFF;
    for (const char c : text)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF]);
    return crc;
}

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// The objects laid end to end, each as identifier, two-digit length and value.
std::string rebuilt(const std::vector<DataObject>& objects)
{
    std::string text;
    for (const DataObject& object : objects) {
        require(object.id.size() == 2 && object.value.size() <= 99, "object shape");
        char length[3];
        std::snprintf(length, sizeof length, "%02zu", object.value.size());
        text += object.id + length + object.value;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BrCode code = readBrCode(text);
    for (const Finding& finding : code.findings)
        require(!finding.object.empty() && !finding.message.empty(), "every finding names its object");
    if (!code.valid())
        return 0;

    require(rebuilt(code.objects) == text, "objects add up to the text");
    for (const DataObject& object : code.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        if (rule && rule->isTemplate)
            require(rebuilt(object.children) == object.value, "template children add up to its value");
    }
    const DataObject& crc = code.objects.back();
    require(crc.id == "63" && crc.value.size() == 4, "the CRC closes the code");
    char expected[5];
    std::snprintf(expected, sizeof expected, "%04X", static_cast<unsigned>(tableCrc(text.substr(0, text.size() - 4))));
    require(std::strtoul(crc.value.c_str(), nullptr, 16) == std::strtoul(expected, nullptr, 16), "CRC confirmed");
    return 0;
}
