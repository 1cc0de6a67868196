/*
 * Assembles payment code text for tests, keeping no state between calls. codeWith() starts from a
 * fixed list of objects, applies the overrides in order, writes what is left through tlv() and
 * passes it to sealed(), which closes it with the CRC.
 */
#include "tests/brcode/BrCodeTestCodes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

std::string tlv(const std::string& id, const std::string& value)
{
    // Room for two digits and the terminator, so a value may have at most 99 bytes; bytes are
    // counted, not characters.
    char length[3];
    std::snprintf(length, sizeof length, "%02zu", value.size());
    return id + length + value;
}

std::string pixKeyTemplate(const std::string& key)
{
    return tlv("00", "br.gov.bcb.pix") + tlv("01", key);
}

std::string sealed(const std::string& payload)
{
    // CRC-16/CCITT-FALSE, table-free and byte at a time.
    std::string text = payload + "6304";
    // The text already ends in "6304" because the CRC also covers its own identifier and length.
    std::uint16_t crc = 0xFFFF;
    for (const unsigned char byte : text) {
        std::uint16_t x = static_cast<std::uint16_t>(((crc >> 8) ^ byte) & 0xFF);
        x ^= x >> 4;
        crc = static_cast<std::uint16_t>((crc << 8) ^ (x << 12) ^ (x << 5) ^ x);
    }
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(crc));
    return text + digits;
}

std::string codeWith(const std::vector<ObjectOverride>& overrides)
{
    std::vector<ObjectOverride> objects = {
        {"00", "01"},          {"01", "11"},        {"26", pixKeyTemplate("12345678909")},
        {"52", "0000"},        {"53", "986"},       {"54", "25.00"},
        {"58", "BR"},          {"59", "MERCADINHO"}, {"60", "SALVADOR"},
        {"62", tlv("05", "***")},
    };
    for (const auto& [id, value] : overrides) {
        // With two overrides for one identifier the later wins. An absent identifier given as
        // nullopt is appended but skipped when the payload is written.
        const auto found = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.first == id; });
        if (found != objects.end())
            found->second = value;
        else
            objects.emplace_back(id, value);
    }
    std::string payload;
    for (const auto& [id, value] : objects)
        if (value)
            payload += tlv(id, *value);
    return sealed(payload);
}
