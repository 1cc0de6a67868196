#pragma once
// A full disk for the duration of a scope: every write past a file's first 100 bytes fails.
// Linux limits a process's file size; Windows has no such limit, and tests that need a full
// disk are skipped there.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#define SKIP_WITHOUT_FULL_DISK() \
    if (!kCanFillDisk)           \
    GTEST_SKIP() << "this system cannot limit a file's size to fake a full disk"

#ifdef _WIN32
inline constexpr bool kCanFillDisk = false;
class FullDisk {
public:
    ~FullDisk() {} // a scope guard, as on Linux, though it guards nothing here
};
#else
inline constexpr bool kCanFillDisk = true;
class FullDisk {
public:
    FullDisk() : previousHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (::getrlimit(RLIMIT_FSIZE, &before_) != 0)
            ADD_FAILURE() << "cannot read the file size limit";
        const rlimit small{100, before_.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            ADD_FAILURE() << "cannot limit the file size";
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    void (*previousHandler_)(int);
    rlimit before_{};
};
#endif
