/*
 * Writes variables into the process's own environment, through the Windows or the POSIX call,
 * optionally keeping a value already set there.
 */
#include "tests/support/TestEnvironment.h"

#include <cstdlib>

namespace {

void setVariable(const char* name, const char* value, bool replace)
{
    if (!replace && std::getenv(name))
        return;
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

} // namespace

void useTestEnvironment()
{
    setVariable("QT_QPA_PLATFORM", "offscreen", false);
    setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", true);
}
