#include "platform/FileStore.h"
#include "platform/FileReplacement.h"

#include "platform/windows/KernelHandle.h"
#include "platform/windows/WindowsText.h"

namespace fs = std::filesystem;

namespace {

bool writeAll(const KernelHandle& file, std::string_view data)
{
    while (!data.empty()) {
        const DWORD chunk = data.size() > 0x40000000 ? 0x40000000 : DWORD(data.size());
        DWORD written = 0;
        if (!::WriteFile(file.get(), data.data(), chunk, &written, nullptr))
            return false;
        data.remove_prefix(written);
    }
    return true;
}

} // namespace

// The new text goes to a temporary file written through to the disk, which then takes the old
// file's place: ReplaceFileW keeps the old file's attributes and access rights; a new file is
// moved in. Both leave either the old or the new text whole.
Replaced replaceFile(const fs::path& file, std::string_view content)
{
    fs::path temporary = file;
    temporary += L".tmp";
    KernelHandle out(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!out.valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED ? Replaced::FolderNotWritable : Replaced::No;
    const bool written = writeAll(out, content) && ::FlushFileBuffers(out.get()) && out.close();
    const bool placed =
        written
        && ((::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES
             && ::ReplaceFileW(file.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                               nullptr))
            || ::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (!placed) {
        ::DeleteFileW(temporary.c_str());
        return Replaced::No;
    }
    return Replaced::Yes;
}

// Opened without truncation, so a failed open leaves the old text; cut to the new length last.
bool rewriteInPlace(const fs::path& file, std::string_view content)
{
    KernelHandle out(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    return out.valid() && writeAll(out, content) && ::SetEndOfFile(out.get()) && ::FlushFileBuffers(out.get())
           && out.close();
}

ReadResult readWholeFile(const fs::path& file)
{
    KernelHandle in(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.valid())
        return {std::nullopt, systemErrorText(::GetLastError())};
    std::string content;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(in.get(), buffer, sizeof buffer, &got, nullptr))
            return {std::nullopt, systemErrorText(::GetLastError())};
        if (got == 0)
            return {std::move(content), {}};
        content.append(buffer, got);
    }
}

bool isWriteProtected(const fs::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return true;
    // Access rights that deny this user writing; a file another program holds open is not that.
    KernelHandle probe(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !probe.valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}
