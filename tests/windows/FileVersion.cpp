// Prints a program's version resource as Windows' own readers (Explorer's Details tab, Task
// Manager) read it: one "name=value" line per string of its first translation, in UTF-8.
//   file-version PATH
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Measures with a first call, then converts into a string of exactly that size, without a
// terminating null.
std::string utf8(const std::wstring& text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

} // namespace

// Exits with 2 for wrong usage, 1 when the resource or its translation cannot be read, and 0
// otherwise, even if some of the strings are absent.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: file-version PATH\n", stderr);
        return 2;
    }
    const DWORD size = ::GetFileVersionInfoSizeW(argv[1], nullptr);
    std::vector<char> info(size);
    if (size == 0 || !::GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "no version resource in %s\n", utf8(argv[1]).c_str());
        return 1;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    // VerQueryValueW sets this to point into info, as it does value below, so info has to outlive
    // both.
    Translation* translation = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length)
        || length < sizeof(Translation)) {
        std::fputs("the version resource has no translation\n", stderr);
        return 1;
    }
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"CompanyName",
                                L"FileDescription", L"LegalCopyright"}) {
        wchar_t path[128];
        // Each string table is named by language and code page as four hex digits each: 0x0409
        // with 0x04b0 gives \StringFileInfo\040904b0\ProductName.
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
        wchar_t* value = nullptr;
        // A name the table lacks, or one with no value, is left out of the output.
        if (::VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length) && length > 0)
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(value).c_str());
    }
    return 0;
}
