#pragma once
// What the config writer helper stores on its n-th update, shared with the tests that check it.
#include <string>

inline constexpr const char* kCrashKey = "edValor:";

// The count, a blank, then up to 200 000 '#'s, a number that jumps up and down with n: long
// writes that a kill can cut, files that shrink as well as grow, and a value that shows by
// itself whether it is whole.
inline std::string crashValue(long long n)
{
    return std::to_string(n) + ' ' + std::string(static_cast<std::size_t>(n * 7919 % 200000), '#');
}
