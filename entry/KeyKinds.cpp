/*
 * Looks kinds up in the kKeyKinds table and applies each row's mask to typed text. An empty mask
 * marks free text, so digitKind alone decides whether the digit rules run. Formatting and the
 * missing-digit message read the same mask and therefore agree on the digits a kind takes.
 */
#include "entry/KeyKinds.h"

#include "pix/Digits.h"

#include <algorithm>
#include <iterator>

const KeyKind* keyKindRow(PixKeyKind kind)
{
    const auto row = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                  [kind](const KeyKind& each) { return each.kind == kind; });
    return row == std::end(kKeyKinds) ? nullptr : row;
}

std::string_view keyKindWord(PixKeyKind kind)
{
    const KeyKind* row = keyKindRow(kind);
    return row ? row->word : std::string_view();
}

PixKeyKind keyKindOfWord(std::string_view word)
{
    const auto row = std::find_if(std::begin(kKeyKinds), std::end(kKeyKinds),
                                  [word](const KeyKind& each) { return each.word == word; });
    return row == std::end(kKeyKinds) ? PixKeyKind::Unknown : row->kind;
}

namespace {

// The row of kind when its key is digits alone; null for free text and Unknown.
const KeyKind* digitKind(PixKeyKind kind)
{
    const KeyKind* row = keyKindRow(kind);
    return row && !row->mask.empty() ? row : nullptr;
}

bool isTypedDigit(char ch)
{
    // The cast keeps UTF-8 bytes above 0x7F from turning negative when widened.
    return isDigit(static_cast<unsigned char>(ch));
}

} // namespace

std::string keyFieldText(PixKeyKind kind, std::string_view text)
{
    std::string typed(text);
    if (kind == PixKeyKind::Email) {
        std::transform(typed.begin(), typed.end(), typed.begin(),
                       [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; });
        return typed;
    }
    const KeyKind* row = digitKind(kind);
    if (!row)
        return typed;
    std::string digits;
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(digits), isTypedDigit);
    std::string shown;
    std::size_t next = 0;
    for (const char ch : row->mask) {
        // Checked before the mask character is added, so no literal trails the last digit: for a
        // CPF, "123" stays "123" while "1234" becomes "123.4". Digits beyond the mask's end are
        // dropped.
        if (next == digits.size())
            break;
        shown += ch == '0' || ch == '9' ? digits[next++] : ch;
    }
    return shown;
}

std::string missingKeyDigits(PixKeyKind kind, std::string_view typed)
{
    const KeyKind* row = digitKind(kind);
    if (!row)
        return {};
    const auto digits = std::count_if(typed.begin(), typed.end(), isTypedDigit);
    // Only "0" counts as required: the telephone mask needs 9 digits although it holds 11.
    const auto required = std::count(row->mask.begin(), row->mask.end(), '0');
    if (digits == 0 || digits >= required)
        return {};
    const std::string_view message = row->missingDigits;
    const std::size_t at = message.find("%1");
    if (at == std::string_view::npos)
        return std::string(message);
    // With 7 CPF digits typed, 11 - 7 puts "4" where the two characters "%1" stood.
    return std::string(message.substr(0, at)) + std::to_string(required - digits) + std::string(message.substr(at + 2));
}
