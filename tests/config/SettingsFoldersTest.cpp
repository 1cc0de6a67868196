/*
 * Checks where settings and data go for a portable and an installed copy, and how those folders
 * come into being. Each test works below its own temporary folder, made by SetUp and deleted by
 * TearDown. The placement tests lay out a program folder there and compare the paths
 * settingsFoldersFor returns; the others let the production functions create folders and read the
 * permissions back from disk.
 */
#include "config/ConfigFile.h"
#include "platform/linux/XdgFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
                  / ("dovrel-settings-" + std::to_string(::getpid()) + "-"
                     + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // Restores access to folder_ itself, not to what lies below it. A usr/bin left read-only
        // can still be deleted, because it is empty and its parent stays writable.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    // <folder>/usr/bin, with the desktop entry the package puts beside it when `installed`.
    fs::path programFolder(bool installed)
    {
        const fs::path bin = folder_ / "usr" / "bin";
        fs::create_directories(bin);
        if (installed) {
            fs::create_directories(folder_ / "usr" / "share" / "applications");
            // The entry is an empty file: its presence is enough for the copy to count as
            // installed.
            std::ofstream(folder_ / "usr" / "share" / "applications" / "br.com.dovrel.Dovrel.desktop") << "";
        }
        return bin;
    }

    fs::path folder_;
};

// Gives the permission bits alone, or -1 when stat fails, so a missing folder can't equal an
// expected mode.
int folderMode(const fs::path& folder)
{
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

struct PlaceCase {
    const char* name;
    bool installed;
    UserBaseFolders user;
    const char* config; // relative to the program folder when portable, absolute otherwise
    const char* data;
};

TEST_F(SettingsFoldersTest, PortableCopyKeepsBothBesideItInstalledOneUsesTheUserFolders)
{
    // A relative XDG value counts as unset: "cfg" leads to /home/ana/.config/Dovrel, just as ""
    // does.
    const PlaceCase cases[] = {
        {"portable", false, {"/home/ana", "/xdg/config", "/xdg/data"}, "", ""},
        {"installed, XDG set", true, {"/home/ana", "/xdg/config", "/xdg/data"}, "/xdg/config/Dovrel", "/xdg/data/Dovrel"},
        {"installed, XDG unset", true, {"/home/ana", "", ""}, "/home/ana/.config/Dovrel", "/home/ana/.local/share/Dovrel"},
        {"installed, XDG relative", true, {"/home/ana", "cfg", "dat"}, "/home/ana/.config/Dovrel", "/home/ana/.local/share/Dovrel"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bin = programFolder(c.installed);
        const SettingsFolders folders = settingsFoldersFor(bin, "Dovrel", c.user);
        EXPECT_EQ(folders.config, c.installed ? fs::path(c.config) : bin);
        EXPECT_EQ(folders.data, c.installed ? fs::path(c.data) : bin);
        EXPECT_EQ(folders.perUser, c.installed);
        // programFolder only adds files, so a desktop entry left from one case would make a later
        // portable case look installed.
        fs::remove_all(folder_ / "usr");
    }
}

// A folder the user may not write: run the rule as an ordinary user (root may write anywhere).
TEST_F(SettingsFoldersTest, FolderTheUserCannotWriteUsesTheUserFolders)
{
    const fs::path bin = programFolder(false);
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                             | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The rule runs in a child because giving up root can't be undone, and the parent still has to
    // clean up. The answer comes back as the exit status: 0 right, 1 wrong folders, 3 setuid
    // failed. _exit ends the child without running the test framework's own exit work a second
    // time.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        const SettingsFolders folders = settingsFoldersFor(bin, "Dovrel", {"/home/ana", "", ""});
        ::_exit(folders.config == "/home/ana/.config/Dovrel" && folders.data == "/home/ana/.local/share/Dovrel" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited by itself, so one ended by a signal
    // must stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an ordinary user";
}

TEST_F(SettingsFoldersTest, FirstWriteCreatesTheMissingFoldersForTheUserAlone)
{
    // None of these three levels exists yet. Each one's mode is checked, since a plain
    // create_directories would leave them to the umask.
    const fs::path config = folder_ / "home" / ".config" / "Dovrel";
    writeConfigFileAt(config / kConfigFileName, "edValorPix:", "1,90");
    EXPECT_EQ(StoredConfig::read(config / kConfigFileName).value("edValorPix:", "x"), "1,90");
    EXPECT_EQ(folderMode(config), 0700);
    EXPECT_EQ(folderMode(folder_ / "home" / ".config"), 0700);
    EXPECT_EQ(folderMode(folder_ / "home"), 0700);
}

TEST_F(SettingsFoldersTest, OnlyThePerUserDataFolderIsCreatedForAPicture)
{
    const fs::path data = folder_ / "share" / "Dovrel";
    EXPECT_TRUE(prepareDataFolder({folder_ / "config", data, true}));
    EXPECT_EQ(folderMode(data), 0700);
    const fs::path gone = folder_ / "removed";
    // With perUser false the call succeeds without creating anything.
    EXPECT_TRUE(prepareDataFolder({gone, gone, false}));
    EXPECT_FALSE(fs::exists(gone)); // a portable copy's folder is the program's own
}

TEST_F(SettingsFoldersTest, ExistingFoldersKeepTheirPermissionsAndAFileInTheWayFails)
{
    // 0750 differs from the 0700 given to new folders, so tightening an existing parent would show
    // up below.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(makePrivateFolder(folder_ / "Dovrel"));
    EXPECT_EQ(folderMode(folder_), 0750);
    EXPECT_EQ(folderMode(folder_ / "Dovrel"), 0700);

    std::ofstream(folder_ / "plain") << "a file";
    // A regular file stands where a parent folder is needed. The write that follows must fail
    // without an exception, which would fail the test.
    EXPECT_FALSE(makePrivateFolder(folder_ / "plain" / "Dovrel"));
    writeConfigFileAt(folder_ / "plain" / "Dovrel" / kConfigFileName, "edValorPix:", "1,90");
    EXPECT_FALSE(fs::exists(folder_ / "plain" / "Dovrel"));
}

} // namespace
