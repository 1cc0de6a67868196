#include "platform/SessionEnd.h"

#include <winsock2.h>
#include <windows.h>

// A log-off or shutdown reaches a windowed program as WM_QUERYENDSESSION/WM_ENDSESSION, a
// console program (and Ctrl+C, Ctrl+Break, closing the console) through its control handler.
// Either writes a byte to a loopback socket pair that the event loop watches, then, where
// Windows ends the process on return, waits for the event loop to close the windows.

namespace {

// Windows ends the program once the notice is answered; long enough to save, short of the
// system's own limit for a log-off.
constexpr DWORD kSavingTime = 15000;

SOCKET signalWriteEnd = INVALID_SOCKET;

void notifyEventLoop()
{
    const char byte = 1;
    ::send(signalWriteEnd, &byte, 1, 0);
}

BOOL WINAPI onConsoleControl(DWORD event)
{
    notifyEventLoop();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(kSavingTime); // the program exits while this waits
    return TRUE;
}

LRESULT CALLBACK onSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION)
        return TRUE;
    if (message == WM_ENDSESSION && wParam) {
        notifyEventLoop();
        ::Sleep(kSavingTime); // the program exits while this waits
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A hidden top-level window of its own thread: message-only windows get no session notices, and
// the GUI thread is busy saving while this one waits.
DWORD WINAPI runSessionWindow(void*)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = onSessionMessage;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DovrelSessionEnd";
    if (!::RegisterClassW(&windowClass))
        return 1;
    if (!::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                           windowClass.hInstance, nullptr))
        return 1;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}

// A connected pair of loopback TCP sockets: Windows has no socketpair().
bool loopbackPair(SOCKET ends[2])
{
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ends[0] = ends[1] = INVALID_SOCKET;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0
        && ::listen(listener, 1) == 0) {
        ends[0] = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (ends[0] != INVALID_SOCKET
            && ::connect(ends[0], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            ends[1] = ::accept(listener, nullptr, nullptr);
    }
    ::closesocket(listener);
    if (ends[1] == INVALID_SOCKET) {
        if (ends[0] != INVALID_SOCKET)
            ::closesocket(ends[0]);
        return false;
    }
    u_long nonBlocking = 1;
    ::ioctlsocket(ends[1], FIONBIO, &nonBlocking);
    return true;
}

} // namespace

std::intptr_t watchSessionEnd()
{
    WSADATA data;
    SOCKET ends[2];
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0 || !loopbackPair(ends))
        return -1;
    signalWriteEnd = ends[0];
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    if (HANDLE thread = ::CreateThread(nullptr, 0, runSessionWindow, nullptr, 0, nullptr))
        ::CloseHandle(thread);
    return static_cast<std::intptr_t>(ends[1]);
}

void acknowledgeSessionEnd(std::intptr_t socket)
{
    char bytes[16];
    while (::recv(static_cast<SOCKET>(socket), bytes, sizeof bytes, 0) > 0) {
    }
}
