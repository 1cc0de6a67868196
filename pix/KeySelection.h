#pragma once

#include <string>
#include <string_view>

// Key selection helpers of the main window. Texts are UTF-8.

// The free-text budget: 77 characters shared by the key part of the PIX template
// (the key plus the 22 fixed characters around it) and the description.
inline constexpr int kFreeTextTotal = 77;
inline constexpr int kKeyTemplateOverhead = 22;

// The telephone text as a PIX key: "(", ")" and "-" removed, then "+55" in front
// unless the result already holds "+55" somewhere.
std::string CleanFoneNumber(std::string_view mFone);

// text without leading and trailing blanks and control characters (up to U+0020).
std::string TrimBlanksAndControls(std::string_view text);

// The key part of the PIX template for a key of keyLength characters.
int KeyTemplateLength(int keyLength);

// What remains of the free-text budget; negative when key and description overrun it.
int FreeTextRemaining(int keyLength, int descriptionLength);
