#pragma once

#include <optional>
#include <string>
#include <string_view>

// Key selection helpers of the main window and the page. Texts are UTF-8.

// The free-text budget: 77 characters shared by the key part of the PIX template
// (the key plus the 22 fixed characters around it) and the description.
inline constexpr int kFreeTextTotal = 77;
inline constexpr int kKeyTemplateOverhead = 22;

// The telephone text as a PIX key: "(", ")" and "-" removed, then "+55" in front
// unless the result already holds "+55" somewhere.
std::string CleanFoneNumber(std::string_view mFone);

// The area code and number a pasted or dropped telephone text means, as digits: the
// country code (+55, 0055, 055, 55), a trunk 0 and a carrier code (0 + 2 digits) go,
// as does everything that is not a digit. Nothing when the text holds no Brazilian
// number of 8 to 11 digits.
std::optional<std::string> PhoneDigitsOf(std::string_view text);

// text without leading and trailing blanks and control characters (up to U+0020).
std::string TrimBlanksAndControls(std::string_view text);

// The key part of the PIX template for a key of keyLength characters.
int KeyTemplateLength(int keyLength);

// What remains of the free-text budget; negative when key and description overrun it.
int FreeTextRemaining(int keyLength, int descriptionLength);
