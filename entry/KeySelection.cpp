#include "entry/KeySelection.h"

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

std::optional<std::string> PhoneDigitsOf(std::string_view text)
{
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char ch) { return ch >= '0' && ch <= '9'; });
    // An area code and number: 10 or 11 digits, the area code never starting with 0.
    const auto isAreaAndNumber = [](std::string_view number) {
        return (number.size() == 10 || number.size() == 11) && number.front() != '0';
    };
    if (const auto first = text.find_first_not_of(" \t"); first != std::string_view::npos && text[first] == '+') {
        if (!digits.starts_with("55") || !isAreaAndNumber(std::string_view(digits).substr(2)))
            return std::nullopt;
        return digits.substr(2);
    }
    if (isAreaAndNumber(digits))
        return digits;
    // What may stand before them, tried longest first so that "055" is the country code
    // when 10 or 11 digits follow, and a trunk 0 before area code 55 otherwise.
    constexpr std::string_view kPrefixes[] = {"0055", "055", "55", "0"};
    for (const std::string_view prefix : kPrefixes)
        if (digits.starts_with(prefix) && isAreaAndNumber(std::string_view(digits).substr(prefix.size())))
            return digits.substr(prefix.size());
    // A carrier code after the trunk 0: "0 21 11 99876-5432".
    if (digits.starts_with('0') && digits.size() > 3 && isAreaAndNumber(std::string_view(digits).substr(3)))
        return digits.substr(3);
    // A number without its area code.
    if ((digits.size() == 8 || digits.size() == 9) && digits.front() != '0')
        return digits;
    return std::nullopt;
}

std::string TrimBlanksAndControls(std::string_view text)
{
    // UTF-8 continuation and lead bytes are all above 0x7F, so bytewise trimming is safe.
    const auto isBlankOrControl = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    const auto first = std::find_if_not(text.begin(), text.end(), isBlankOrControl);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrControl).base();
    return first < last ? std::string(first, last) : std::string();
}

int KeyTemplateLength(int keyLength)
{
    return keyLength + kKeyTemplateOverhead;
}

int FreeTextRemaining(int keyLength, int descriptionLength)
{
    return kFreeTextTotal - KeyTemplateLength(keyLength) - descriptionLength;
}
