#pragma once

#include <optional>
#include <string>
#include <string_view>

// The values a complete static payment code carries, read back out of its text.
struct PixCodeFields {
    std::string key;
    std::string description; // empty when the code has none
    std::string amount;      // as the code writes it, with a decimal point: "1234.56"
    std::string merchant;
    std::string city;
    std::string txid;
};

// Reads a code as MontaPixRapido and CompletaPix write it. Nothing when the text is
// not a chain of data objects with a PIX account, or its CRC does not match.
std::optional<PixCodeFields> ReadPixCode(std::string_view code);
