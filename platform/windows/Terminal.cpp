#include "platform/Terminal.h"

#include "platform/windows/WindowsText.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

// A console answers GetConsoleMode; a file or a pipe does not.
bool standardOutputIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// argv holds the ANSI code page's rendering, which loses what it cannot spell ("João" in a
// Greek code page): the wide command line holds what was typed.
std::vector<std::string> commandLineArguments(int, char*[])
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

// The C runtime would write "\r\n" for "\n" into files and pipes.
void useUtf8Output()
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Windows' offscreen plugin looks for fonts only in Qt's own font folder, which Qt no longer
// fills, and draws no text; the minimal one asks Windows for the installed fonts.
const char* windowlessQtPlatform()
{
    return "minimal:enable_fonts";
}
