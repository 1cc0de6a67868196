#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Parameters of the CRC that closes a PIX payment code (CRC-16/CCITT-FALSE).
inline constexpr std::uint16_t kPixCrcPolynom = 0x1021;
inline constexpr std::uint16_t kPixCrcSeed = 0xFFFF;

// MSB-first CRC-16 over the bytes of texto, no reflection, no final XOR.
// Payment codes are pure ASCII, so bytes and characters are the same.
std::uint16_t Crc16(std::string_view texto, std::uint16_t Polynom, std::uint16_t Seed);

// The four upper-case hexadecimal digits that close a payment code whose text,
// up to and including "6304", is payload.
std::string PixCrcText(std::string_view payload);
