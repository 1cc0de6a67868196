#pragma once

#include <cstdint>

// The end of the session (a log-out, a shutdown, a kill, Ctrl+C in a terminal) as data on a
// socket an event loop can watch, so the windows close and save as the close button does.

// From the call on, the ending is caught instead of ending the program. The socket that becomes
// readable when it comes, or -1 when none could be made (the ending keeps its default action).
// Call once.
std::intptr_t watchSessionEnd();

// Empties the socket after it woke the event loop.
void acknowledgeSessionEnd(std::intptr_t socket);
