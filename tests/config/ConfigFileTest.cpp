/*
 * Checks reading and updating of a settings file whose lines are a key, one blank and a value, on
 * real files in a temporary folder made for each fixture test. Reads go through StoredConfig,
 * whose error the fixture gathers in messages_; updates are judged by the bytes, permissions and
 * folder entries they leave. Permission cases pass through runAsOrdinaryUser, which forks when run
 * as root, so its child's findings come back only through files and the exit status. The last test
 * has no fixture: it uses Config.cfg in the build folder and changes the working directory
 * meanwhile.
 */
#include "config/ConfigFile.h"
#include "platform/Folders.h"
#include "tests/config/ConfigTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Begins with the three bytes of the UTF-8 byte order mark, and every line ends in CR LF. Tests
// compare whole files with it, so each blank counts.
const std::string kHeader = "\xEF\xBB\xBF"
                            "####                                       #####\r\n"
                            "#### Arquivo de Configuração Mavro Lite    #####\r\n"
                            "#### Dovrel - pagamentos Pix por QR Code   #####\r\n"
                            "####                                       #####\r\n";

// A fresh folder per test, its Config.cfg, and the read-error messages raised meanwhile.
class ConfigFileTest : public testing::Test {
protected:
    void writeBytes(const std::string& bytes) { ConfigTestFolder::writeBytes(file_, bytes); }
    std::string readBytes() const { return ConfigTestFolder::readBytes(file_); }

    // The fallback is a text no test stores, so getting it back means the key was not found, as
    // opposed to found with an empty value.
    std::string read(const std::string& key, const std::string& fallback = "<default>")
    {
        return readAt(file_, key, fallback);
    }

    std::string readAt(const fs::path& file, const std::string& key, const std::string& fallback)
    {
        return readCollecting(file).value(key, fallback);
    }

    // One reading, its error (if any) collected as a window would show it.
    StoredConfig readCollecting(const fs::path& file)
    {
        StoredConfig stored = StoredConfig::read(file);
        if (const auto& error = stored.readError())
            messages_.push_back(*error);
        return stored;
    }

    // Members are initialised in this order: folder_ takes its path from temporary_, and file_
    // from folder_. Moving temporary_ down would read it before it exists.
    ConfigTestFolder temporary_;
    const fs::path folder_ = temporary_.path();
    const fs::path file_ = folder_ / kConfigFileName;
    std::vector<std::string> messages_;
};

TEST_F(ConfigFileTest, MissingFileGivesDefaultsAndCreatesNothing)
{
    EXPECT_EQ(read("edCidade:", "Curitiba"), "Curitiba");
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ConfigFileTest, FirstUpdateCreatesHeaderThenEntry)
{
    writeConfigFileAt(file_, "edCidade:", "Curitiba");
    EXPECT_EQ(readBytes(), kHeader + "edCidade: Curitiba\r\n");
    EXPECT_EQ(read("edCidade:"), "Curitiba");
}

// It holds the protected password.
TEST_F(ConfigFileTest, ANewFileIsForTheUserAlone)
{
    writeConfigFileAt(file_, "edSenha:", "x");
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigFileTest, EntriesAreSetInTheirOrderInOneUpdate)
{
    const std::vector<ConfigEntry> entries = {{"edB:", "2"}, {"edA:", " um "}, {"edC:", ""}};
    writeConfigEntries(file_, entries);
    // The two blanks after edA: are the separator and the value's own first blank; the empty edC:
    // still gets its separator, which keeps it a findable key.
    EXPECT_EQ(readBytes(), kHeader + "edB: 2\r\nedA:  um \r\nedC: \r\n");

    writeBytes("edA: velho\nsemBranco\nedA: outro\n");
    writeConfigEntries(file_, entries);
    // Both edA: lines change where they stand, then edB: and edC:, absent so far, follow in the
    // order of entries. An existing file gets no header.
    EXPECT_EQ(readBytes(), "edA:  um \r\nsemBranco\r\nedA:  um \r\nedB: 2\r\nedC: \r\n");
    EXPECT_EQ(temporary_.entries(), std::vector<std::string>{kConfigFileName});
}

TEST_F(ConfigFileTest, OneReadingAnswersEveryKey)
{
    writeBytes("edA: 1\nedVazio: \n");
    const StoredConfig stored = readCollecting(file_);
    // With the file gone, the answers below can only come from what the reading kept in memory; it
    // also frees the name for the link.
    fs::remove(file_);
    EXPECT_EQ(stored.value("edA:", "x"), "1");
    EXPECT_EQ(stored.value("edVazio:", "x"), "");
    EXPECT_EQ(stored.value("edB:", "padrão"), "padrão");

    fs::create_symlink(kConfigFileName, file_); // exists, cannot be opened
    const StoredConfig unreadable = readCollecting(file_);
    // After a failed reading the answer is empty text, not the caller's fallback, unlike with a
    // missing file.
    EXPECT_EQ(unreadable.value("edA:", "x"), "");
    EXPECT_EQ(unreadable.value("edB:", "y"), "");
    EXPECT_EQ(messages_.size(), 1u) << "one message for the whole reading";
}

TEST_F(ConfigFileTest, EmptyFileGetsNoHeader)
{
    writeBytes("");
    EXPECT_EQ(read("edLogin:"), "<default>");
    writeConfigFileAt(file_, "edLogin:", "ana");
    EXPECT_EQ(readBytes(), "edLogin: ana\r\n");
}

TEST_F(ConfigFileTest, LookupSplitsAtFirstBlankAndMatchesExactly)
{
    writeBytes("edPix: first\r\n"
               "edPix: second\r\n"
               "edVazio: \r\n"
               "edBlanks:   inner  blanks  \r\n"
               "edSemBranco:\r\n"
               "edTab:\tvalue\r\n"
               "EdCNPJ: 123\r\n"
               "edUltima: sem quebra");
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"edPix:", "first"},                      // first line wins
        {"edVazio:", ""},                         // saved empty comes back empty
        {"edBlanks:", "  inner  blanks  "},       // nothing trimmed
        {"edSemBranco:", "<default>"},            // no blank, no key
        {"edTab:\tvalue", "<default>"},           // a tab is no separator
        {"edTab:", "<default>"},
        {"edcnpj:", "<default>"},                 // case-sensitive
        {"EdCNPJ:", "123"},
        {"edUltima:", "sem quebra"},              // last line without a break
        {"edPix", "<default>"},                   // whole key, not a prefix
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.key), c.expected) << c.key;
}

TEST_F(ConfigFileTest, UpdateReplacesEveryMatchKeepsOtherLinesAndWritesCrLf)
{
    // The input mixes LF, CR LF and a last line with no break, and all of them come out as CR LF.
    // The blank before the CR in outra: is part of the value and stays.
    writeBytes("# comentario\n"
               "edPix: a\n"
               "\n"
               "semBranco\n"
               "outra: x y \r\n"
               "edPix: b");
    writeConfigFileAt(file_, "edPix:", "novo valor ");
    EXPECT_EQ(readBytes(), "# comentario\r\n"
                           "edPix: novo valor \r\n"
                           "\r\n"
                           "semBranco\r\n"
                           "outra: x y \r\n"
                           "edPix: novo valor \r\n");
}

TEST_F(ConfigFileTest, NewKeysAreAppendedInOrder)
{
    writeBytes("semBranco\n");
    // A line with no blank holds no key, so this update appends a second line instead of changing
    // the first. Later edB: is replaced in place, ahead of edA:, because position follows first
    // writing.
    writeConfigFileAt(file_, "semBranco", "agora");
    writeConfigFileAt(file_, "edB:", "2");
    writeConfigFileAt(file_, "edA:", "1");
    writeConfigFileAt(file_, "edB:", "3");
    EXPECT_EQ(readBytes(), "semBranco\r\nsemBranco agora\r\nedB: 3\r\nedA: 1\r\n");
}

TEST_F(ConfigFileTest, Utf8ValuesRoundTrip)
{
    writeConfigFileAt(file_, "edCidade:", "São Paulo — 日本");
    EXPECT_EQ(read("edCidade:"), "São Paulo — 日本");
}

// The temporary file's place is taken by a folder, which stops root too.
TEST_F(ConfigFileTest, FailedUpdateLeavesOldFileIntact)
{
    const std::string old = "edPix: antigo\n";
    writeBytes(old);
    fs::create_directory(folder_ / "Config.cfg.tmp");
    writeConfigFileAt(file_, "edPix:", "novo");
    EXPECT_EQ(readBytes(), old);
    EXPECT_TRUE(fs::is_empty(folder_ / "Config.cfg.tmp"));
    EXPECT_TRUE(messages_.empty()) << "updates fail silently";
}

TEST_F(ConfigFileTest, SuccessfulUpdateLeavesNoTemporaryFile)
{
    writeConfigFileAt(file_, "edPix:", "x");
    writeConfigFileAt(file_, "edPix:", "y");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, UpdateKeepsFilePermissions)
{
    writeBytes("edSenha: x\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    writeConfigFileAt(file_, "edSenha:", "y");
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ConfigFileTest, FolderThatIsAFileFailsCleanly)
{
    writeBytes("not a folder");
    // A path through a regular file can't be opened or created. Reading treats it as a missing
    // file and gives the fallback, not as an unreadable one.
    const fs::path inside = file_ / kConfigFileName;
    EXPECT_FALSE(createConfigFileAt(inside));
    writeConfigFileAt(inside, "edPix:", "x");
    EXPECT_EQ(readBytes(), "not a folder");
    EXPECT_EQ(readAt(inside, "edPix:", "padrão"), "padrão");
}

TEST_F(ConfigFileTest, FolderNamedLikeTheFileCountsAsMissing)
{
    fs::create_directory(file_);
    EXPECT_EQ(read("edPix:"), "<default>");
    EXPECT_FALSE(createConfigFileAt(file_));
    writeConfigFileAt(file_, "edPix:", "x");
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(messages_.empty());
}

// A symbolic link to itself exists but cannot be opened, even by root.
TEST_F(ConfigFileTest, UnreadableFileReportsErrorAndGivesEmptyText)
{
    fs::create_symlink(kConfigFileName, file_);
    EXPECT_EQ(read("edPix:"), "");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(messages_[0].starts_with("error: ")) << messages_[0];
    EXPECT_GT(messages_[0].size(), std::string("error: ").size());
}

constexpr uid_t kNobody = 65534;

// Runs update as an ordinary user who owns the test folder. Root writes any file, so as root
// it runs in a child process that has dropped to uid and gid 65534; otherwise right here.
void runAsOrdinaryUser(const fs::path& folder, const std::function<void()>& update)
{
    if (::geteuid() != 0) {
        update();
        return;
    }
    // The recursive walk below leaves out the folder itself, so it is handed over here. lchown
    // changes a link, not what it points to.
    ASSERT_EQ(::lchown(folder.c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: changing groups needs root's rights, which setuid gives away, so it
        // comes last.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        // _exit ends the child without destructors or exit handlers; otherwise it would run the
        // fixture's clean-up and the remaining tests as a second process. Status 3 means the
        // rights could not be dropped, and update did not run.
        if (dropped)
            update();
        ::_exit(dropped ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed, or could not run, as uid " << kNobody;
}

TEST_F(ConfigFileTest, FileWithoutReadPermissionReportsError)
{
    writeBytes("edPix: x\n");
    fs::permissions(file_, fs::perms::none);
    // Taken before any fork, so inside the lambda a different pid means a dropped child.
    const pid_t testProcess = ::getpid();
    runAsOrdinaryUser(folder_, [&] {
        // Judged in the process that read the file: in a child, messages_ is a copy and the
        // parent's stays empty. There the failed EXPECT is lost too, hence status 4.
        const bool reported = read("edPix:").empty() && messages_.size() == 1u;
        EXPECT_TRUE(reported);
        if (!reported && ::getpid() != testProcess)
            ::_exit(4); // a dropped child's verdict is its exit status
    });
}

TEST_F(ConfigFileTest, EmptyKeyFindsAndReplacesNoLineWithoutBlank)
{
    writeBytes("edPix: x\n\nsemBranco\n");
    // An empty key would need a line starting with a blank. The empty line and semBranco have no
    // blank at all, so neither matches, and the update adds a line of one blank and v.
    EXPECT_EQ(read(""), "<default>");
    writeConfigFileAt(file_, "", "v");
    EXPECT_EQ(readBytes(), "edPix: x\r\n\r\nsemBranco\r\n v\r\n");
}

// Replaced through a temporary file where the folder allows it, rewritten in place where only
// the file may be written, and left alone when the file itself is read-only.
TEST_F(ConfigFileTest, WritePermissionsDecideHowAnUpdateIsStored)
{
    const std::string old = "edPix: antigo\n";
    // In octal these come to 0444 for readOnly, 0644 for readWrite and 0555 for the folder; the
    // folder keeps its execute bits so that paths inside it still resolve.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms readWrite = readOnly | fs::perms::owner_write;
    const fs::perms folderReadOnly = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // In the second case the folder alone would allow a replacement, yet the file's own read-only
    // mode must win.
    const struct {
        const char* name;
        bool folderWritable;
        bool fileWritable;
        bool updated;
    } cases[] = {
        {"writable file, writable folder", true, true, true},
        {"read-only file, writable folder", true, false, false},
        {"writable file, read-only folder", false, true, true},
        {"read-only file, read-only folder", false, false, false},
    };
    for (const auto& c : cases) {
        // The round before may have left the folder without write permission, and then an ordinary
        // user could not remove the file.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(file_);
        writeBytes(old);
        const fs::perms fileMode = c.fileWritable ? readWrite : readOnly;
        fs::permissions(file_, fileMode);
        // Last, because creating the file above needs a writable folder.
        fs::permissions(folder_, c.folderWritable ? folderReadOnly | fs::perms::owner_write : folderReadOnly);

        runAsOrdinaryUser(folder_, [&] { writeConfigFileAt(file_, "edPix:", "novo"); });

        EXPECT_EQ(readBytes(), c.updated ? "edPix: novo\r\n" : old) << c.name;
        EXPECT_EQ(fs::status(file_).permissions(), fileMode) << c.name;
        EXPECT_EQ(temporary_.entries(), std::vector<std::string>{kConfigFileName}) << c.name;
    }
    EXPECT_TRUE(messages_.empty()) << "updates fail silently";
}

// The link stays a link; its final target gets the update, and nothing is left beside either.
TEST_F(ConfigFileTest, UpdateThroughSymbolicLinksReplacesTheTarget)
{
    const fs::path realFolder = folder_ / "real";
    const fs::path target = realFolder / kConfigFileName;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, fs::path>> links; // link name in folder_, what it points to
        bool targetExists;
    } cases[] = {
        {"relative", {{kConfigFileName, "real/Config.cfg"}}, true},
        {"absolute", {{kConfigFileName, target}}, true},
        {"chain", {{kConfigFileName, "middle"}, {"middle", "real/Config.cfg"}}, true},
        {"dangling", {{kConfigFileName, "real/Config.cfg"}}, false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder. remove_all deletes a link itself, not its target.
        for (const auto& entry : fs::directory_iterator(folder_))
            fs::remove_all(entry.path());
        fs::create_directory(realFolder);
        if (c.targetExists)
            ConfigTestFolder::writeBytes(target, "edPix: antigo\n");
        for (const auto& [name, pointsTo] : c.links)
            fs::create_symlink(pointsTo, folder_ / name);

        writeConfigFileAt(file_, "edPix:", "novo");

        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file_))) << c.name;
        // The link's stored text must be unchanged, in the chain case still middle and not the
        // final file.
        EXPECT_EQ(fs::read_symlink(file_), c.links.front().second) << c.name;
        EXPECT_EQ(ConfigTestFolder::readBytes(target), c.targetExists ? "edPix: novo\r\n" : kHeader + "edPix: novo\r\n")
            << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(realFolder), fs::directory_iterator()), 1) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(c.links.size() + 1))
            << c.name;
    }
}

// The build folder is a portable copy's: the settings live beside the executable.
TEST(ConfigFileLocation, FollowsTheExecutableNotTheWorkingDirectory)
{
    // A lambda so that the path is worked out anew after the directory change; a stored path would
    // hide a dependence on it.
    const auto configFile = [] { return settingsFolders("Dovrel").config / kConfigFileName; };
    const fs::path expectedFolder = fs::canonical(DOVREL_TEST_BINARY_DIR);
    EXPECT_EQ(executableFolder(), expectedFolder);
    EXPECT_EQ(configFile(), expectedFolder / "Config.cfg");

    const fs::path savedDirectory = fs::current_path();
    const fs::path elsewhere = fs::temp_directory_path() / ("dovrel-cwd-" + std::to_string(::getpid()));
    fs::create_directories(elsewhere);
    fs::current_path(elsewhere);
    // A file left by an earlier run would make the existence check below pass by itself.
    fs::remove(configFile());
    writeConfigFileAt(configFile(), "edPix:", "aqui");
    const bool besideExecutable = fs::exists(expectedFolder / "Config.cfg");
    const std::string value = StoredConfig::read(configFile()).value("edPix:", "");
    // The results are gathered first, so the directory is restored and the file removed before
    // they are checked.
    fs::current_path(savedDirectory);
    fs::remove(expectedFolder / "Config.cfg");

    EXPECT_TRUE(besideExecutable);
    EXPECT_FALSE(fs::exists(elsewhere / "Config.cfg"));
    EXPECT_EQ(value, "aqui");
    fs::remove_all(elsewhere);
}

} // namespace
