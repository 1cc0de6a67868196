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
