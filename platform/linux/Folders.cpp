/*
 * Decides where settings and data live on Linux and creates single folders. settingsFolders
 * gathers the executable's folder and the user's environment, and settingsFoldersFor chooses
 * between a portable copy and the user's own folders. userDataFolder skips that choice but shares
 * dataFolderFor, so for an installed program both give the same data folder.
 */
#include "platform/Folders.h"
#include "platform/FolderCreation.h"
#include "platform/linux/XdgFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An unset variable and an empty one both come back as empty text; a null pointer must not reach
// std::string.
std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The package installs the desktop entry at <prefix>/share/applications beside <prefix>/bin.
// Writability alone cannot tell an installed program: root may write /usr/bin.
bool isInstalledTree(const fs::path& executableFolder)
{
    std::error_code error;
    return fs::is_regular_file(
        executableFolder.parent_path() / "share" / "applications" / DOVREL_APP_ID ".desktop", error);
}

bool isPortable(const fs::path& executableFolder)
{
    return ::access(executableFolder.c_str(), W_OK) == 0 && !isInstalledTree(executableFolder);
}

// An XDG variable counts only when it holds an absolute path; otherwise the fallback under home.
fs::path baseFolder(const std::string& variable, const fs::path& home, const fs::path& fallback)
{
    const fs::path given(variable);
    // An empty variable is not absolute either, so with home /home/u and XDG_DATA_HOME unset, data
    // goes under /home/u/.local/share.
    return given.is_absolute() ? given : home / fallback;
}

fs::path dataFolderFor(const std::string& applicationName, const UserBaseFolders& user)
{
    return baseFolder(user.xdgDataHome, user.home, fs::path(".local") / "share") / applicationName;
}

} // namespace

UserBaseFolders UserBaseFolders::fromEnvironment()
{
    std::string home = environmentText("HOME");
    // The account database is asked only when HOME is unset or empty.
    if (home.empty())
        if (const passwd* entry = ::getpwuid(::getuid()))
            home = entry->pw_dir;
    return {home, environmentText("XDG_CONFIG_HOME"), environmentText("XDG_DATA_HOME")};
}

SettingsFolders settingsFoldersFor(const fs::path& executableFolder, const std::string& applicationName,
                                   const UserBaseFolders& user)
{
    // perUser keeps its default of false here, so prepareDataFolder does not try to create the
    // program's folder.
    if (isPortable(executableFolder))
        return {executableFolder, executableFolder};
    return {baseFolder(user.xdgConfigHome, user.home, ".config") / applicationName,
            dataFolderFor(applicationName, user), true};
}

fs::path executableFolder()
{
    std::error_code error;
    // The link names the binary itself, so a start through a symlink still finds the real folder.
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        // Without /proc, the path the kernel started us from.
        const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        executable = fs::weakly_canonical(started ? started : "", error);
    }
    return executable.parent_path();
}

SettingsFolders settingsFolders(const std::string& applicationName)
{
    return settingsFoldersFor(executableFolder(), applicationName, UserBaseFolders::fromEnvironment());
}

fs::path userDataFolder(const std::string& applicationName)
{
    return dataFolderFor(applicationName, UserBaseFolders::fromEnvironment());
}

bool makeOneFolderForUser(const fs::path& folder)
{
    std::error_code error;
    // EEXIST covers a folder another process made first, while the directory check rejects a plain
    // file of that name. The umask can only narrow mode 0700.
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, error));
}
