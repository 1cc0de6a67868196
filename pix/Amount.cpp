/*
 * Converts between typed amounts and whole centavos with integer arithmetic alone. Parsing splits
 * the text at the regional separator, brings the fraction to two digits and lets
 * amountFromCentavoDigits add up the joined digits; formatting goes back through
 * formatCentavoDigits. isAmountText shares the splitter with parseAmount, which lets a caller tell
 * malformed text from overflow.
 */
#include "pix/Amount.h"

#include "pix/Digits.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kMaxCentavos = std::numeric_limits<std::int64_t>::max();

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
    // Tested before multiplying, since signed overflow is undefined. The rounded-down quotient is
    // the largest value for which value * 10 + d still fits.
    if (value > (kMaxCentavos - d) / 10)
        return false;
    value = value * 10 + d;
    return true;
}

struct AmountText {
    std::string_view integerPart;
    std::string_view fractionPart;
};

// Digits with at most one regional separator, blanks around.
std::optional<AmountText> splitAmountText(std::string_view text, const RegionalSettings& settings)
{
    text = trimBlanks(text);
    AmountText parts{text, {}};
    // An empty separator is ignored: find would match it at position 0 and turn the whole text
    // into the fraction.
    if (const auto separator = text.find(settings.decimalSeparator);
        !settings.decimalSeparator.empty() && separator != std::string_view::npos) {
        parts.integerPart = text.substr(0, separator);
        parts.fractionPart = text.substr(separator + settings.decimalSeparator.size());
    }
    // One side may be empty, so ",50" and "7," pass, but blank text and a lone separator do not.
    if (parts.integerPart.empty() && parts.fractionPart.empty())
        return std::nullopt;
    // A second separator is still inside fractionPart and is refused here as a non-digit.
    if (!allDigits(parts.integerPart) || !allDigits(parts.fractionPart))
        return std::nullopt;
    return parts;
}

} // namespace

bool isAmountText(std::string_view text, const RegionalSettings& settings)
{
    return splitAmountText(text, settings).has_value();
}

std::string amountTooLargeMessage(std::string_view text, const RegionalSettings& settings)
{
    std::string message = "Valor muito alto: \"";
    message += text;
    message += "\" (o máximo é " + formatAmount(kMaxPixAmount, settings) + ")";
    return message;
}

std::optional<Amount> parseAmount(std::string_view text, const RegionalSettings& settings)
{
    const auto parts = splitAmountText(text, settings);
    if (!parts)
        return std::nullopt;
    const auto [integerPart, fractionPart] = *parts;

    // The fraction is cut or zero-filled to two digits, so "1234,5" becomes "123450" and ",50"
    // becomes "50".
    std::string digits(integerPart);
    digits += fractionPart.substr(0, 2);
    digits.append(2 - std::min<std::size_t>(fractionPart.size(), 2), '0');
    auto amount = amountFromCentavoDigits(digits);
    // The third decimal alone decides the rounding: "0,995" gives 99 and then 100 centavos, while
    // "0,9949" stays at 99.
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
    // Negating in unsigned arithmetic also covers the smallest int64 value, whose magnitude does
    // not fit the signed type.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount.centavos)
                                             : static_cast<std::uint64_t>(amount.centavos);
    std::string text = negative ? "-" : "";
    text += formatCentavoDigits(std::to_string(magnitude), settings);
    return text;
}

std::string formatCentavoDigits(std::string_view digits, const RegionalSettings& settings)
{
    // For all zeros find_first_not_of gives npos, which min turns into the full size, leaving no
    // digits.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    // At least three digits are needed for one integer digit and two decimals: "5" becomes "005"
    // and then "0,05" with a comma as separator.
    std::string padded(digits.size() < 3 ? 3 - digits.size() : 0, '0');
    padded += digits;
    const std::size_t cents = padded.size() - 2;
    return padded.substr(0, cents) + settings.decimalSeparator + padded.substr(cents);
}
