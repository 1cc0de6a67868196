/*
 * Converts between UTF-16 and 8-bit code pages, and words system error codes in UTF-8. The UTF-8
 * functions are the code-page pair with CP_UTF8 filled in. Each conversion calls the system twice:
 * once for the size, once to fill a string of that size.
 */
#include "platform/windows/WindowsText.h"

#include <windows.h>

std::wstring wideFromCodePage(unsigned codePage, std::string_view text)
{
    // The system call fails on a length of zero, so empty text is answered here.
    if (text.empty())
        return {};
    // With an explicit length no terminator is counted or written, so size is exactly the text's
    // length.
    const int size = ::MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string codePageFromWide(unsigned codePage, std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::wstring wideFromUtf8(std::string_view text)
{
    return wideFromCodePage(CP_UTF8, text);
}

std::string utf8FromWide(std::wstring_view text)
{
    return codePageFromWide(CP_UTF8, text);
}

std::string systemErrorText(unsigned long error)
{
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own allocation's address in buffer, hence the
    // cast and the LocalFree below.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"Windows error " + std::to_wstring(error);
    ::LocalFree(buffer);
    // "Access is denied.\r\n" becomes "Access is denied", ready to stand inside a longer sentence.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return utf8FromWide(text);
}
