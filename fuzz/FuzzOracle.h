#pragma once
// How a fuzz target reports a broken oracle: the reason on stderr, then abort, which
// libFuzzer turns into a finding with its reproducer.
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void fuzzFail(const std::string& what)
{
    std::fprintf(stderr, "oracle: %s\n", what.c_str());
    std::abort();
}

inline void fuzzCheck(bool ok, const std::string& what)
{
    if (!ok)
        fuzzFail(what);
}
