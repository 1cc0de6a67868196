/*
 * Takes bytes straight from the stream's buffer and assembles numbered lines, where a line that
 * overruns the limit leaves its tail to be discarded at the start of the following call.
 */
#include "cli/InputLines.h"

#include <istream>
#include <streambuf>

InputLines::InputLines(std::istream& in, std::size_t maxLength)
    : in_(in), maxLength_(maxLength)
{
}

std::optional<InputLine> InputLines::next()
{
    std::streambuf& buffer = *in_.rdbuf();
    constexpr auto kEnd = std::char_traits<char>::eof();
    if (skipping_) {
        int c = buffer.sbumpc();
        while (c != kEnd && c != '\n')
            c = buffer.sbumpc();
        skipping_ = false;
        if (c == kEnd)
            return std::nullopt;
    }
    InputLine line{++number_, {}, false};
    for (int c = buffer.sbumpc();; c = buffer.sbumpc()) {
        if (c == kEnd) {
            // A blank line still comes back when its line break is read, but nothing pending at
            // the end is no line: "a\n" gives one line, not two.
            if (line.text.empty())
                return std::nullopt;
            return line;
        }
        if (c == '\n')
            return line;
        if (line.text.size() == maxLength_) {
            skipping_ = true;
            return InputLine{line.number, {}, true};
        }
        line.text += static_cast<char>(c);
    }
}
