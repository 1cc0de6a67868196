#pragma once
// What a payment code carries of a typed text, so that a form can show it before it
// goes in. Texts are UTF-8.

#include "entry/FieldLimits.h"

#include <string>
#include <string_view>

// text in the code's characters: 7-bit ASCII with look-alikes for accented letters
// ("São" -> "SAO"), upper case, without control characters.
std::string CodeText(std::string_view text);

// The same, cut to the rule's limit, as the code carries the merchant's name and city.
std::string CodeText(std::string_view text, LengthRule rule);

// What remains of the free-text budget beside key and description as the code carries
// them: the key in its characters, the description as CodeText gives it. Negative when
// they overrun it.
int carriedFreeTextRemaining(std::string_view key, std::string_view description);

// The description typed beside key, held to the budget they share: a longer text loses
// what overruns it, but never below the text before the typing (kept), which a key
// made longer later may overrun, as the counter shows.
std::string descriptionText(std::string_view key, std::string_view text, std::string_view kept);
