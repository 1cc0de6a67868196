#include "platform/FileLock.h"

#include "platform/windows/KernelHandle.h"

// An exclusive LockFileEx on "<file>.lock" beside the file. Every holder and waiter opens it
// delete-on-close, so it vanishes with the last of them. Where the folder admits no new file,
// no update can replace the file either, so the file itself is locked.
struct FileLock::Held {
    KernelHandle handle;
};

namespace {

KernelHandle openForLocking(const std::filesystem::path& path, DWORD disposition, DWORD flags)
{
    return KernelHandle(::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

bool lockExclusive(const KernelHandle& handle)
{
    OVERLAPPED whole{};
    return ::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

} // namespace

FileLock::FileLock(const std::filesystem::path& file)
{
    std::filesystem::path lockFile = file;
    lockFile += L".lock";
    KernelHandle handle = openForLocking(lockFile, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    if (!handle.valid()) {
        if (::GetLastError() != ERROR_ACCESS_DENIED)
            return;
        handle = openForLocking(file, OPEN_EXISTING, 0);
        if (!handle.valid())
            return;
    }
    if (lockExclusive(handle))
        held_.reset(new Held{std::move(handle)});
}

FileLock::~FileLock() = default;
