#include "entry/CurrencyEntry.h"

#include "entry/KeySelection.h"
#include "pix/Amount.h"
#include "pix/Digits.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string withoutChar(std::string_view text, char removed)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [removed](char ch) { return ch != removed; });
    return kept;
}

// Whether the points in the whole part of an amount group its digits by thousands: one to
// three characters before the first, three after each.
bool pointsGroupThousands(std::string_view whole)
{
    std::size_t groupStart = 0;
    for (auto point = whole.find('.'); point != std::string_view::npos; point = whole.find('.', point + 1)) {
        const std::size_t group = point - groupStart;
        if (groupStart == 0 ? group < 1 || group > 3 : group != 3)
            return false;
        groupStart = point + 1;
    }
    return groupStart == 0 || whole.size() - groupStart == 3;
}

} // namespace

CurrencyEntryStep CurrencyEntryKey(std::string_view text, char16_t key, const RegionalSettings& settings,
                                   bool wholeSelected)
{
    const bool clears = key == kKeyBackspace || key == kKeyDelete;
    // Over a selected amount a digit, Backspace or Delete replaces it, as the field shows.
    if (wholeSelected && (clears || isDigit(key)))
        return {formatCentavoDigits(clears ? std::string("0") : std::string(1, static_cast<char>(key)), settings), false};
    if (key == kKeyDelete)
        return {{}, true};
    if (key != kKeyBackspace && key != kKeyTab && !isDigit(key))
        return {};

    // Whatever separators the text holds, what remains is the amount in centavos.
    std::string digits = TrimBlanksAndControls(
        withoutChar(TrimBlanksAndControls(withoutChar(text.empty() ? std::string_view("0,00") : text, '.')), ','));
    if (digits.empty() || !allDigits(digits))
        throw std::runtime_error("Valor inválido: \"" + std::string(text) + "\" não é um número");
    if (isDigit(key)) {
        digits += static_cast<char>(key);
        // Like a full field: a digit past the largest amount a code carries is dropped.
        const auto amount = amountFromCentavoDigits(digits);
        if (!amount || *amount > kMaxPixAmount)
            return {};
    }
    return {formatCentavoDigits(digits, settings), key == kKeyBackspace || key == kKeyTab};
}

std::string DecimalCommaAmount(std::string_view text)
{
    const auto comma = text.find(',');
    const auto points = std::count(text.begin(), text.end(), '.');
    std::string read(text);
    if (comma == std::string_view::npos && points == 1 && text.size() - text.find('.') <= 3)
        read[text.find('.')] = ',';
    else if ((comma != std::string_view::npos || points > 1) && pointsGroupThousands(text.substr(0, comma)))
        read = withoutChar(text.substr(0, comma), '.') + std::string(text.substr(std::min(comma, text.size())));
    return isAmountText(read, RegionalSettings::brazilian()) ? read : std::string(text);
}
