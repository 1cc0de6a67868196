#pragma once

#include "pix/RegionalSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A money amount as an exact count of hundredths (centavos): no binary
// floating point anywhere between what the user types and what the code holds.
struct Amount {
    std::int64_t centavos = 0;

    auto operator<=>(const Amount&) const = default;
};

// The largest amount a payment code carries: its object 54 holds at most 13
// characters, "9999999999.99".
inline constexpr Amount kMaxPixAmount{999'999'999'999};

// Reads an amount written as digits with at most one regional decimal separator
// ("1234,5", ",50", "7"), blanks around it allowed. Extra decimals are rounded to
// two, half away from zero. No signs, no digit grouping, no exponent.
// Returns nothing for anything else, or for an amount too large to hold.
std::optional<Amount> parseAmount(std::string_view text, const RegionalSettings& settings);

// Whether text is written as parseAmount reads amounts, whatever its size: for such
// a text parseAmount gives nothing only when the amount is too large to hold.
bool isAmountText(std::string_view text, const RegionalSettings& settings);

// The message for an amount above kMaxPixAmount, written as text.
std::string amountTooLargeMessage(std::string_view text, const RegionalSettings& settings);

// Reads a string of digits as a count of centavos ("1234" is 12,34), as the
// currency entry field types them. Returns nothing for non-digits, an empty
// string or an amount too large to hold.
std::optional<Amount> amountFromCentavoDigits(std::string_view digits);

// Formats with the pattern "########0.00": no grouping, at least one integer
// digit, exactly two decimals, the regional decimal separator between them.
std::string formatAmount(Amount amount, const RegionalSettings& settings);

// The same pattern for an amount given as a string of centavo digits of any length
// ("00123" is "1,23"). Digits only.
std::string formatCentavoDigits(std::string_view digits, const RegionalSettings& settings);
