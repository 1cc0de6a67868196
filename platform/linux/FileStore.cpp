#include "platform/FileStore.h"
#include "platform/FileReplacement.h"

#include "platform/linux/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

Replaced replaceFile(const fs::path& file, std::string_view content)
{
    fs::path temporary = file;
    temporary += ".tmp";
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid())
        return errno == EACCES ? Replaced::FolderNotWritable : Replaced::No;
    // The replacement keeps the permissions the user gave the old file; a new one holds the
    // protected password and is for the user alone.
    struct stat old {};
    const bool keptMode = ::stat(file.c_str(), &old) != 0 || ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (!keptMode || !writeAll(fd.get(), content) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return Replaced::No;
    }
    // Makes the rename itself survive a power cut; the new content is complete either way.
    FileDescriptor folder(::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
    return Replaced::Yes;
}

// Opened without truncation, so a failed open leaves the old text; cut to the new length last.
bool rewriteInPlace(const fs::path& file, std::string_view content)
{
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    return fd.valid() && writeAll(fd.get(), content) && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) == 0
           && ::fsync(fd.get()) == 0 && fd.close();
}

ReadResult readWholeFile(const fs::path& file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {std::nullopt, std::strerror(errno)};
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return {std::move(content), {}};
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {std::nullopt, std::strerror(errno)};
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool isWriteProtected(const fs::path& file)
{
    std::error_code error;
    return fs::exists(file, error) && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}
