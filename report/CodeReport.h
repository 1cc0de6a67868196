#pragma once

#include "brcode/BrCode.h"

#include <cstddef>
#include <iosfwd>
#include <string_view>

// How check and scan show a code they read. source is what the code came from
// (a picture file), empty for a code given as text.

// Human form: a header line, the fields a person cares about, then one line per
// error or warning; a blank line closes it.
void printCodeReport(std::ostream& out, const BrCode& code, std::string_view source = {});

// One JSON object on one line: the fields, errors, warnings and the raw objects.
void printCodeJson(std::ostream& out, const BrCode& code, std::string_view source = {});

// A source that yielded no code at all (a picture that cannot be read, with no symbol...).
void printSourceFailure(std::ostream& out, std::string_view source, std::string_view message, bool json);

// A line of input that could not be read as a code (one longer than any QR symbol holds).
void printLineFailure(std::ostream& out, std::size_t line, std::string_view message, bool json);

// One line per finding: "<prefix>erro 63: CRC errado..." or "<prefix>aviso 59: ...".
void printFindings(std::ostream& out, const BrCode& code, std::string_view prefix);
