#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

// One line of input, without its line break.
struct InputLine {
    std::size_t number = 0;   // from 1
    std::string text;         // empty when tooLong: such a line is never kept
    bool tooLong = false;
};

// Reads a stream line by line holding at most maxLength bytes of any line. A longer
// line is handed back as tooLong as soon as it passes the limit, and the rest of it is
// skipped, unread into memory, before the next line.
class InputLines {
public:
    InputLines(std::istream& in, std::size_t maxLength);

    // The next line; nothing at the end of the input.
    std::optional<InputLine> next();

private:
    std::istream& in_;
    std::size_t maxLength_;
    std::size_t number_ = 0;
    bool skipping_ = false;   // inside a line already reported as too long
};
