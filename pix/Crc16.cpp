/*
 * Computes the checksum bit by bit, without a table, and writes it as the text that ends a payment
 * code.
 */
#include "pix/Crc16.h"

#include <cstdio>

std::uint16_t Crc16(std::string_view texto, std::uint16_t Polynom, std::uint16_t Seed)
{
    std::uint16_t crc = Seed;
    for (const char ch : texto) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            // Read before the shift pushes it out.
            const bool topBit = (crc & 0x8000) != 0;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (topBit)
                crc ^= Polynom;
        }
    }
    return crc;
}

std::string PixCrcText(std::string_view payload)
{
    // Four digits and the terminating zero.
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(Crc16(payload, kPixCrcPolynom, kPixCrcSeed)));
    return digits;
}
