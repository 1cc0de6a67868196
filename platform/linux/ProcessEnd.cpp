/*
 * Ends the process through std::exit, so atexit handlers and static destructors run first.
 */
#include "platform/ProcessEnd.h"

#include <cstdlib>

void endProcess(int exitCode)
{
    std::exit(exitCode);
}
