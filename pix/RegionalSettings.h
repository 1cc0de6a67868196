#pragma once

#include <string>
#include <string_view>

// The number conventions of the user's region that amounts are typed and shown in.
struct RegionalSettings {
    std::string decimalSeparator = ",";

    // Brazilian Portuguese conventions: decimal comma.
    static RegionalSettings brazilian();

    // The conventions of the user's locale (on Linux the one named by LC_ALL, LC_NUMERIC
    // or LANG). A C/POSIX locale, or one that is not installed, has no regional
    // conventions: the program is made for Brazilian merchants, so it falls back to
    // brazilian().
    static RegionalSettings fromSystem();
    static RegionalSettings fromLocaleName(std::string_view localeName);

    bool operator==(const RegionalSettings&) const = default;
};
