#pragma once

// From the call on, the end of the session (a log-out, a kill, Ctrl+C in a terminal) closes
// every window the way the close button does, so each saves its settings, and the program
// ends normally. Call once, after the main window is shown: a close before its show would
// save the design texts over the stored ones.
void closeWindowsOnTerminationSignals();
