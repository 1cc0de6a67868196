#pragma once
// Drives a Windows program from outside, as a user at the desktop would: starts it, finds its
// window, types and clicks with the system's input queue, reads the clipboard and the screen.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// A started program; the handle is closed (the program left running) when this goes.
class StartedProgram {
public:
    StartedProgram(const std::filesystem::path& executable, const std::wstring& arguments = {});
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram();

    DWORD id() const { return info_.dwProcessId; }
    // The exit code, or nullopt while it still runs after waiting.
    std::optional<DWORD> waitForExit(std::chrono::milliseconds wait);
    void kill();

private:
    PROCESS_INFORMATION info_{};
};

// The top-level visible window of process whose caption is title; waits for it to appear.
HWND waitForWindow(DWORD process, const std::wstring& title, std::chrono::milliseconds wait = 60s);
// Whether the window is still there.
bool windowExists(HWND window);

// Brings window to the front, so that what is typed reaches it.
void activate(HWND window);
// Alt together with key (a letter's virtual key is its capital).
void pressAlt(WORD key);
void typeText(const std::wstring& text);
// A left click at a point of window's client area.
void clickAt(HWND window, POINT clientPoint);

// The clipboard emptied, so that a later read sees only what comes after.
void emptyClipboard();
// What the clipboard holds as text, waiting for it to arrive; nullopt when nothing came.
std::optional<std::wstring> waitForClipboardText(std::chrono::milliseconds wait = 10s);

// An 8-bit grey picture, 0 black, 255 white.
struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
// The clipboard's picture (as a device-independent bitmap), waiting for it to arrive.
std::optional<GreyPicture> waitForClipboardPicture(std::chrono::milliseconds wait = 10s);
// What the screen shows of window's client area.
GreyPicture captureClientArea(HWND window);

std::string toUtf8(const std::wstring& text);
