#include "platform/ProcessEnd.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

// Unloading the MinGW libraries can hang for good: libstdc++'s exit handler deletes its
// thread-exit key, and winpthreads' pthread_key_delete waits for a reader of its key lock that
// is gone (seen after a worker thread sent an e-mail). The process is then windowless and
// endless. Nothing is left to do at that point but flush what was written, so the process ends
// without unloading its libraries.
void endProcess(int exitCode)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(exitCode));
    ::ExitProcess(static_cast<UINT>(exitCode)); // only if termination was refused
}
