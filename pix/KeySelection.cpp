/*
 * Small text and length helpers that normalise a key and count how much free text still fits
 * beside it.
 */
#include "pix/KeySelection.h"

#include <algorithm>

std::string CleanFoneNumber(std::string_view mFone)
{
    std::string number;
    number.reserve(mFone.size() + 3);
    std::copy_if(mFone.begin(), mFone.end(), std::back_inserter(number),
                 [](char ch) { return ch != '(' && ch != ')' && ch != '-'; });
    if (number.find("+55") != std::string::npos)
        return number;
    return "+55" + number;
}

std::string TrimBlanksAndControls(std::string_view text)
{
    // UTF-8 continuation and lead bytes are all above 0x7F, so bytewise trimming is safe.
    const auto isBlankOrControl = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    const auto first = std::find_if_not(text.begin(), text.end(), isBlankOrControl);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrControl).base();
    // In a text of blanks alone, first is the end and last the beginning, so the order test yields
    // an empty string.
    return first < last ? std::string(first, last) : std::string();
}

int KeyTemplateLength(int keyLength)
{
    return keyLength + kKeyTemplateOverhead;
}

int FreeTextRemaining(int keyLength, int descriptionLength)
{
    // A key of 11 and a description of 20 characters leave 77 - 33 - 20 = 24.
    return kFreeTextTotal - KeyTemplateLength(keyLength) - descriptionLength;
}
