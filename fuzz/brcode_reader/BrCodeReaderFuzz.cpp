// libFuzzer target: the BR Code reader on any text. It must never crash, and a code it
// calls valid must hold together: objects that add up to the text, each identifier once
// among its siblings, no empty value and no control character, an amount of digits with
// up to two decimals, and a CRC that a second, table-driven computation confirms.
#include "brcode/BrCode.h"
#include "brcode/BrCodeObjects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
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

// A value's length as the code counts it: bytes, or UTF-8 lead bytes when in characters.
std::size_t lengthOf(const std::string& value, bool inCharacters)
{
    std::size_t length = 0;
    for (const char c : value)
        length += !inCharacters || (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return length;
}

// The objects laid end to end, each as identifier, two-digit length and value.
std::string rebuilt(const std::vector<DataObject>& objects, bool inCharacters)
{
    std::string text;
    for (const DataObject& object : objects) {
        const std::size_t length = lengthOf(object.value, inCharacters);
        require(object.id.size() == 2 && length >= 1 && length <= 99, "object shape");
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02zu", length);
        text += object.id + digits + object.value;
    }
    return text;
}

void requireSoundValues(const std::vector<DataObject>& objects)
{
    std::set<std::string> ids;
    for (const DataObject& object : objects) {
        require(ids.insert(object.id).second, "each identifier once among its siblings");
        if (!object.children.empty()) {
            requireSoundValues(object.children);
            continue;
        }
        for (const char c : object.value)
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character");
    }
}

// Digits, then optionally a point and one or two digits.
bool isAmount(const std::string& amount)
{
    std::size_t at = 0;
    while (at < amount.size() && amount[at] >= '0' && amount[at] <= '9')
        ++at;
    if (at == 0)
        return false;
    if (at == amount.size())
        return true;
    const std::size_t decimals = amount.size() - at - 1;
    return amount[at] == '.' && (decimals == 1 || decimals == 2) &&
           std::all_of(amount.begin() + static_cast<std::ptrdiff_t>(at) + 1, amount.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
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

    require(rebuilt(code.objects, code.lengthsInCharacters) == text, "objects add up to the text");
    for (const DataObject& object : code.objects) {
        const ObjectRule* rule = findObjectRule(object.id);
        if (rule && rule->isTemplate)
            require(rebuilt(object.children, code.lengthsInCharacters) == object.value,
                    "template children add up to its value");
    }
    requireSoundValues(code.objects);
    require(!code.amount || isAmount(*code.amount), "a valid code's amount is digits with up to two decimals");
    const DataObject& crc = code.objects.back();
    require(crc.id == "63" && crc.value.size() == 4, "the CRC closes the code");
    char expected[5];
    std::snprintf(expected, sizeof expected, "%04X", static_cast<unsigned>(tableCrc(text.substr(0, text.size() - 4))));
    require(std::strtoul(crc.value.c_str(), nullptr, 16) == std::strtoul(expected, nullptr, 16), "CRC confirmed");
    return 0;
}
