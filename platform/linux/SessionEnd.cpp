#include "platform/SessionEnd.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// SIGTERM, SIGINT and SIGHUP: a log-out, a kill, Ctrl+C in a terminal.

namespace {

// The write end of the pair from the signal handler to the event loop: a handler may only
// make async-signal-safe calls, so it writes a byte and the loop does the closing.
int signalWriteEnd = -1;

void notifyEventLoop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

std::intptr_t watchSessionEnd()
{
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0)
        return -1;
    signalWriteEnd = ends[0];

    struct sigaction action {};
    action.sa_handler = notifyEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return ends[1];
}

void acknowledgeSessionEnd(std::intptr_t socket)
{
    char bytes[16];
    while (::read(static_cast<int>(socket), bytes, sizeof bytes) > 0) {
    }
}
