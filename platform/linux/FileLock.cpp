#include "platform/FileLock.h"

#include "platform/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// An exclusive flock on "<file>.lock" beside the file, removed again on release. Where the
// folder admits no new file, no update can replace the file either, so the file itself is locked.
struct FileLock::Held {
    FileDescriptor fd;
    std::filesystem::path lockFile; // empty when the file itself is locked

    ~Held()
    {
        // Removed while still locked, so no one can lock this file after it is gone from the folder.
        if (!lockFile.empty())
            ::unlink(lockFile.c_str());
    }
};

namespace {

bool lockExclusive(int fd)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool sameFile(int fd, const std::filesystem::path& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(const std::filesystem::path& file)
{
    std::filesystem::path lockFile = file;
    lockFile += ".lock";
    for (;;) {
        FileDescriptor fd(::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            if (errno != EACCES)
                return;
            FileDescriptor self(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
            if (self.valid() && lockExclusive(self.get()))
                held_.reset(new Held{std::move(self), {}});
            return;
        }
        if (!lockExclusive(fd.get()))
            return;
        // The holder before us removes the lock file on release; a lock on a removed file
        // guards nothing, so lock the one the name leads to now.
        if (sameFile(fd.get(), lockFile)) {
            held_.reset(new Held{std::move(fd), lockFile});
            return;
        }
    }
}

FileLock::~FileLock() = default;
