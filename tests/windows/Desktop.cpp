/*
 * Acts on another process through Win32 calls and turns what comes back into plain text or grey
 * pixels. Windows, clipboard texts and clipboard pictures arrive in their own time, so waitUntil
 * polls for them, while input goes through send, which pauses after each batch. Keys reach
 * whichever window has the focus, so activate has to come before pressAlt and typeText. Clipboard
 * pictures and screen captures both end in greyOf, which gives them the same top-down layout.
 */
#include "Desktop.h"

#include <stdexcept>
#include <thread>

namespace {

// The condition is tried before the clock is looked at, so it runs at least once even with a wait
// of zero. The total can exceed wait by one pause and by the time the condition itself takes.
template <typename Condition>
bool waitUntil(std::chrono::milliseconds wait, Condition&& condition)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(100ms);
    }
}

// The events go in with one SendInput call, which keeps other input from slipping in between them.
void send(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // Lets the program's thread take the input in before the next step looks at the result.
    std::this_thread::sleep_for(300ms);
}

INPUT keyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Opens the clipboard, which another program may hold for a moment.
bool openClipboard()
{
    return waitUntil(5s, [] { return ::OpenClipboard(nullptr) != FALSE; });
}

// Gives nullopt both when the clipboard stays held and when it has no text; an empty text still
// counts as text. The characters are copied while the memory is locked, since the clipboard keeps
// owning it.
std::optional<std::wstring> clipboardText()
{
    if (!openClipboard())
        return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

std::uint8_t grey(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    // The weights add up to 1000, so white stays 255; pure green gives 255 * 587 / 1000 = 149.
    return static_cast<std::uint8_t>((red * 299 + green * 587 + blue * 114) / 1000);
}

// A 24- or 32-bit bitmap's rows, bottom-up unless height is negative, as grey.
GreyPicture greyOf(const BITMAPINFOHEADER& header, const std::uint8_t* bits)
{
    if (header.biBitCount != 24 && header.biBitCount != 32)
        throw std::runtime_error("unexpected bitmap depth " + std::to_string(header.biBitCount));
    GreyPicture picture;
    picture.width = header.biWidth;
    picture.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    const int bytesPerPixel = header.biBitCount / 8;
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels of 3 bytes are 15, rounded up
    // to 16.
    const int stride = (picture.width * bytesPerPixel + 3) & ~3;
    for (int y = 0; y < picture.height; ++y) {
        // The result is top-down, so for a bottom-up bitmap row 0 is taken from the last row in
        // memory.
        const int sourceRow = header.biHeight < 0 ? y : picture.height - 1 - y;
        const std::uint8_t* row = bits + static_cast<std::size_t>(sourceRow) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = row + x * bytesPerPixel;
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = grey(pixel[0], pixel[1], pixel[2]);
        }
    }
    return picture;
}

std::optional<GreyPicture> clipboardPicture()
{
    // The format can be asked for without opening the clipboard, so a poll that finds no picture
    // neither holds it nor waits for it.
    if (!::IsClipboardFormatAvailable(CF_DIB) || !openClipboard())
        return std::nullopt;
    std::optional<GreyPicture> picture;
    if (HANDLE data = ::GetClipboardData(CF_DIB)) {
        if (const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data))) {
            // Bit-field masks follow a header that says so.
            const std::size_t masks = header->biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0;
            picture = greyOf(*header, reinterpret_cast<const std::uint8_t*>(header) + header->biSize + masks);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return picture;
}

} // namespace

StartedProgram::StartedProgram(const std::filesystem::path& executable, const std::wstring& arguments)
{
    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // the command line, so it gets this string's own buffer.
    std::wstring commandLine = L"\"" + executable.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring folder = executable.parent_path().wstring();
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &info_))
        throw std::runtime_error("could not start " + executable.string() + ": error " +
                                 std::to_string(::GetLastError()));
}

StartedProgram::~StartedProgram()
{
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
}

std::optional<DWORD> StartedProgram::waitForExit(std::chrono::milliseconds wait)
{
    // A wait of zero only asks whether the process has ended.
    if (::WaitForSingleObject(info_.hProcess, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// TerminateProcess returns before the process is gone, so this waits up to ten seconds for its
// end; until then its files may still be in use.
void StartedProgram::kill()
{
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, 10000);
}

HWND waitForWindow(DWORD process, const std::wstring& title, std::chrono::milliseconds wait)
{
    struct Search {
        DWORD process;
        const std::wstring* title;
        HWND found = nullptr;
    } search{process, &title};
    // Each poll walks the top-level windows afresh. The callback takes no captures, so it reaches
    // search through the LPARAM; returning FALSE ends the walk at the first match, and found stays
    // null if the time runs out.
    waitUntil(wait, [&] {
        ::EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                wchar_t caption[256] = {};
                ::GetWindowTextW(window, caption, 256);
                if (owner == s.process && ::IsWindowVisible(window) && *s.title == caption) {
                    s.found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

bool windowExists(HWND window)
{
    return ::IsWindow(window) && ::IsWindowVisible(window);
}

void activate(HWND window)
{
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    std::this_thread::sleep_for(300ms);
}

void pressAlt(WORD key)
{
    // Alt goes down first and comes up last, so that the key arrives while it is held.
    send({keyInput(VK_MENU, false), keyInput(key, false), keyInput(key, true), keyInput(VK_MENU, true)});
}

void typeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        // With KEYEVENTF_UNICODE the scan code carries the UTF-16 unit and the virtual key stays
        // 0, so the keyboard layout plays no part.
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        send({down, up});
    }
}

void clickAt(HWND window, POINT clientPoint)
{
    ::ClientToScreen(window, &clientPoint);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the primary screen, whatever its
    // resolution. On a width of 1920, x = 960 becomes 960 * 65535 / 1919 = 32784, and the last
    // pixel, 1919, becomes 65535.
    move.mi.dx = static_cast<LONG>(clientPoint.x * 65535 / (width - 1));
    move.mi.dy = static_cast<LONG>(clientPoint.y * 65535 / (height - 1));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    INPUT down = move;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    INPUT up = move;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    send({move, down, up});
}

void emptyClipboard()
{
    if (openClipboard()) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

std::optional<std::wstring> waitForClipboardText(std::chrono::milliseconds wait)
{
    std::optional<std::wstring> text;
    // The assignment keeps the latest attempt, so text holds the successful read or nullopt once
    // polling ends. One attempt may itself wait up to five seconds for the clipboard.
    waitUntil(wait, [&] { return (text = clipboardText()).has_value(); });
    return text;
}

std::optional<GreyPicture> waitForClipboardPicture(std::chrono::milliseconds wait)
{
    std::optional<GreyPicture> picture;
    waitUntil(wait, [&] { return (picture = clipboardPicture()).has_value(); });
    return picture;
}

// Copies from the screen rather than from the window, so anything lying over the client area ends
// up in the picture too.
GreyPicture captureClientArea(HWND window)
{
    // What a closed message box covered shows once the window has painted it again.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::this_thread::sleep_for(1s);
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const int width = client.right;
    const int height = client.bottom;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A negative height makes the bitmap top-down, which greyOf recognises by the sign.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // The pixels are read directly, so GdiFlush has to finish the copying first. They belong to
    // the bitmap and go with DeleteObject, so the grey copy is made before that.
    GreyPicture picture = greyOf(header, static_cast<const std::uint8_t*>(bits));
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call only measures, the second fills. The length is passed explicitly, so no
    // terminating null is counted; a length of zero would be an error, hence the early return.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}
