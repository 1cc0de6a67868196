#include "pix/Amount.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMaxCentavos = std::numeric_limits<std::int64_t>::max();

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

std::string_view trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Appends one decimal digit to value; false on overflow.
bool appendDigit(std::int64_t& value, char digit)
{
    const int d = digit - '0';
    if (value > (kMaxCentavos - d) / 10)
        return false;
    value = value * 10 + d;
    return true;
}

bool allDigits(std::string_view text)
{
    for (const char ch : text)
        if (!isDigit(ch))
            return false;
    return true;
}

} // namespace

std::optional<Amount> parseAmount(std::string_view text, const RegionalSettings& settings)
{
    text = trimBlanks(text);
    std::string_view integerPart = text;
    std::string_view fractionPart;
    if (const auto separator = text.find(settings.decimalSeparator);
        !settings.decimalSeparator.empty() && separator != std::string_view::npos) {
        integerPart = text.substr(0, separator);
        fractionPart = text.substr(separator + settings.decimalSeparator.size());
    }
    if (integerPart.empty() && fractionPart.empty())
        return std::nullopt;
    if (!allDigits(integerPart) || !allDigits(fractionPart))
        return std::nullopt;

    std::string digits(integerPart);
    digits += fractionPart.substr(0, 2);
    digits.append(2 - std::min<std::size_t>(fractionPart.size(), 2), '0');
    auto amount = amountFromCentavoDigits(digits);
    if (amount && fractionPart.size() > 2 && fractionPart[2] >= '5') {
        if (amount->centavos == kMaxCentavos)
            return std::nullopt;
        ++amount->centavos;
    }
    return amount;
}

std::optional<Amount> amountFromCentavoDigits(std::string_view digits)
{
    if (digits.empty() || !allDigits(digits))
        return std::nullopt;
    std::int64_t centavos = 0;
    for (const char ch : digits)
        if (!appendDigit(centavos, ch))
            return std::nullopt;
    return Amount{centavos};
}

std::string formatAmount(Amount amount, const RegionalSettings& settings)
{
    const bool negative = amount.centavos < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.centavos)
                                             : static_cast<std::uint64_t>(amount.centavos);
    const int cents = static_cast<int>(magnitude % 100);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += settings.decimalSeparator;
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}
