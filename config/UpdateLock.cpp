#include "config/UpdateLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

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

UpdateLock::UpdateLock(const std::filesystem::path& file) : lockFile_(file)
{
    lockFile_ += ".lock";
    for (;;) {
        FileDescriptor fd(::open(lockFile_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            if (errno != EACCES)
                return;
            FileDescriptor self(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
            if (self.valid() && lockExclusive(self.get()))
                fd_ = std::move(self);
            return;
        }
        if (!lockExclusive(fd.get()))
            return;
        // The holder before us removes the lock file on release; a lock on a removed file
        // guards nothing, so lock the one the name leads to now.
        if (sameFile(fd.get(), lockFile_)) {
            fd_ = std::move(fd);
            ownsLockFile_ = true;
            return;
        }
    }
}

UpdateLock::~UpdateLock()
{
    // Removed while still locked, so no one can lock this file after it is gone from the folder.
    if (ownsLockFile_)
        ::unlink(lockFile_.c_str());
}
