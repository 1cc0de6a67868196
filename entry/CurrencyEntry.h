#pragma once

#include "pix/RegionalSettings.h"

#include <optional>
#include <string>
#include <string_view>

// The currency entry of the amount field: digits shift in from the right
// ("0,00" -> "0,01" -> "0,12" -> "1,23"). Texts are UTF-8.

inline constexpr char16_t kKeyBackspace = 8;
inline constexpr char16_t kKeyTab = 9;
// The Delete key, which types no character but may still replace the amount.
inline constexpr char16_t kKeyDelete = 127;

struct CurrencyEntryStep {
    // The field's new text; nothing when the key leaves the field alone.
    std::optional<std::string> text;
    // Whether the key itself still reaches the field afterwards (backspace and tab do).
    bool keyPasses = false;
};

// What one typed key does to a currency field holding text. Digits, backspace and
// tab reformat the text (a digit is appended first, unless the amount would then
// exceed kMaxPixAmount: such a digit is dropped); delete reaches the field untouched;
// every other key is dropped. With wholeSelected (the field shows all of its text as
// about to be replaced) a digit starts a new amount from that digit and backspace or
// delete give the amount zero; neither reaches the field.
// Throws std::runtime_error, with a message for the user, when the text without its points
// and commas is not a number and the key would have to read it.
CurrencyEntryStep CurrencyEntryKey(std::string_view text, char16_t key, const RegionalSettings& settings,
                                   bool wholeSelected = false);

// An amount written as free text (the page's amount field, a pasted amount) in the form
// parseAmount reads with a decimal comma, where the writer's meaning is plain: a point is
// the comma of a keyboard without one when at most two digits follow it ("1234.5"), and
// points go where they group thousands before a comma or as more than one ("1.234,56",
// "1.234.567"). Anything else, "1.999" among it, is returned as written, for the reading
// to refuse with its message.
std::string DecimalCommaAmount(std::string_view text);
