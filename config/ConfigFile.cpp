#include "config/ConfigFile.h"

#include "config/ConfigFormat.h"
#include "config/ConfigMessages.h"
#include "config/SettingsFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Closes a file descriptor when it leaves scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting whether the close (the last chance for a write error) succeeded.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// The whole file, or the errno of the failure.
struct ReadResult {
    std::optional<std::string> content;
    int error = 0;
};

ReadResult readWholeFile(const fs::path& file)
{
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return {std::nullopt, errno};
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return {std::move(content), 0};
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {std::nullopt, errno};
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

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

// Replaces file with content as one step: written to a temporary file beside it, flushed
// to disk and renamed over it, so a crash, kill or full disk leaves the old file whole.
bool replaceFile(const fs::path& file, std::string_view content)
{
    fs::path temporary = file;
    temporary += ".tmp";
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return false;
    // The replacement keeps the permissions the user gave the old file.
    struct stat old {};
    const bool keptMode = ::stat(file.c_str(), &old) != 0 || ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    if (!keptMode || !writeAll(fd.get(), content) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Makes the rename itself survive a power cut; the new content is complete either way.
    FileDescriptor folder(::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return true;
}

bool isMissing(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    return status.type() == fs::file_type::not_found || fs::is_directory(status);
}

} // namespace

std::string readConfigFileAt(const fs::path& file, const std::string& Parameter,
                             const std::string& DefaultString)
{
    if (isMissing(file))
        return DefaultString;
    const ReadResult read = readWholeFile(file);
    if (!read.content) {
        showConfigMessage("error: " + std::string(std::strerror(read.error)));
        return {};
    }
    return findConfigValue(*read.content, Parameter).value_or(DefaultString);
}

void writeConfigFileAt(const fs::path& file, const std::string& Parameter, const std::string& Input)
{
    if (isMissing(file) && (!makePrivateFolder(file.parent_path()) || !createConfigFileAt(file)))
        return;
    const ReadResult read = readWholeFile(file);
    if (read.content)
        replaceFile(file, setConfigValue(*read.content, Parameter, Input));
}

bool createConfigFileAt(const fs::path& file)
{
    return replaceFile(file, configHeader());
}

std::string readConfigFile(const std::string& Parameter, const std::string& DefaultString)
{
    return readConfigFileAt(configFilePath(), Parameter, DefaultString);
}

void writeConfigFile(const std::string& Parameter, const std::string& Input)
{
    writeConfigFileAt(configFilePath(), Parameter, Input);
}

bool CreateConfigFile(const std::string& mConfigFileName)
{
    return createConfigFileAt(executableFolder() / mConfigFileName);
}
