#pragma once

#include <string>
#include <vector>

// Whether standard output is a terminal (not a file or a pipe).
bool standardOutputIsTerminal();

// The arguments after the program's name, in UTF-8 whatever the system's code page.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

// Standard output and errors carry the program's UTF-8 text with "\n" line ends, byte for byte
// the same on every system, and a console shows it as such.
void useUtf8Output();

// The Qt platform plugin (the value of -platform) with which a command-line program lays out
// text in the system's fonts without a window or a display.
const char* windowlessQtPlatform();
