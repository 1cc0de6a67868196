#pragma once
// How test values print in failure messages and in parameterised test names.

#include <QString>

#include <concepts>
#include <ostream>
#include <string_view>

// A QString as its text in quotes, not as a list of UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A table case as its name. Test files keep their cases in the unnamed namespace;
// declared there too, this is found for them by argument-dependent lookup.
namespace {

template <typename Case>
    requires requires(const Case& c) {
        { c.name } -> std::convertible_to<std::string_view>;
    }
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace
