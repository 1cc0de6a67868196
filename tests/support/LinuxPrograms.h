#pragma once
// Some tests read their results back with Linux programs (the test SMTP server, openssl,
// poppler, librsvg). Wine starts Linux programs without pipes or a process handle, so on
// Windows those tests are skipped, saying which programs they need.
#include <gtest/gtest.h>

#ifdef _WIN32
inline constexpr bool kLinuxProgramsRun = false;
#else
inline constexpr bool kLinuxProgramsRun = true;
#endif

#define SKIP_WITHOUT_LINUX_PROGRAMS(programs) \
    if (!kLinuxProgramsRun)                   \
    GTEST_SKIP() << "Wine cannot run " programs " as children"
