#pragma once

#include "brcode/BrCode.h"

#include <cstddef>
#include <string>
#include <string_view>

// How check and scan show a code they read, as text to print. source is what the code came
// from (a picture file), empty for a code given as text. Strings, not streams: the page's
// module links these too, and iostreams would double its download.

// Human form: a header line, the fields a person cares about, then one line per
// error or warning; a blank line closes it.
std::string codeReportText(const BrCode& code, std::string_view source = {});

// One JSON object on one line: the fields, errors, warnings and the raw objects.
std::string codeJsonText(const BrCode& code, std::string_view source = {});

// A source that yielded no code at all (a picture that cannot be read, with no symbol...).
std::string sourceFailureText(std::string_view source, std::string_view message, bool json);

// A line of input that could not be read as a code (one longer than any QR symbol holds).
std::string lineFailureText(std::size_t line, std::string_view message, bool json);

// One line per finding: "<prefix>erro 63: CRC errado..." or "<prefix>aviso 59: ...".
std::string findingsText(const BrCode& code, std::string_view prefix);
