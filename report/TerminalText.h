#pragma once

#include <string>
#include <string_view>

// text as it may safely reach a terminal: control characters (C0, DEL, C1), the
// direction controls that reorder what is shown, and bytes that are not UTF-8 are
// written out visibly ("\x1b", "\u202e"), so no value in a code can move the cursor,
// redraw the screen or disguise itself.
std::string visibleText(std::string_view text);
