#include "platform/Terminal.h"

#include <unistd.h>

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

// Arguments arrive as the bytes the user's UTF-8 locale typed.
std::vector<std::string> commandLineArguments(int argc, char* argv[])
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Streams pass bytes through, and the terminal shows UTF-8 already.
void useUtf8Output() {}

// Finds the system's fonts through fontconfig.
const char* windowlessQtPlatform()
{
    return "offscreen";
}
