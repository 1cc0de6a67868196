#include "config/ConfigFile.h"
#include "config/ConfigMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "\xEF\xBB\xBF"
                            "####                                       #####\r\n"
                            "#### Arquivo de Configuração Mavro Lite    #####\r\n"
                            "#### Dovrel - pagamentos Pix por QR Code   #####\r\n"
                            "####                                       #####\r\n";

// A fresh folder per test, its Config.cfg, and the read-error messages raised meanwhile.
class ConfigFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
                  / ("dovrel-config-" + std::to_string(::getpid()) + "-"
                     + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / kConfigFileName;
        previousHandler_ = setConfigMessageHandler(
            [this](const std::string& message) { messages_.push_back(message); });
    }

    void TearDown() override
    {
        setConfigMessageHandler(previousHandler_);
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    void writeBytes(const std::string& bytes)
    {
        std::ofstream(file_, std::ios::binary) << bytes;
    }

    std::string readBytes() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string read(const std::string& key, const std::string& fallback = "<default>")
    {
        return readConfigFileAt(file_, key, fallback);
    }

    fs::path folder_;
    fs::path file_;
    std::vector<std::string> messages_;
    ConfigMessageHandler previousHandler_;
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
    const fs::path inside = file_ / kConfigFileName;
    EXPECT_FALSE(createConfigFileAt(inside));
    writeConfigFileAt(inside, "edPix:", "x");
    EXPECT_EQ(readBytes(), "not a folder");
    EXPECT_EQ(readConfigFileAt(inside, "edPix:", "padrão"), "padrão");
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

TEST_F(ConfigFileTest, FileWithoutReadPermissionReportsError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    writeBytes("edPix: x\n");
    fs::permissions(file_, fs::perms::none);
    EXPECT_EQ(read("edPix:"), "");
    EXPECT_EQ(messages_.size(), 1u);
}

TEST(ConfigFileLocation, FollowsTheExecutableNotTheWorkingDirectory)
{
    const fs::path expectedFolder = fs::canonical(DOVREL_TEST_BINARY_DIR);
    EXPECT_EQ(executableFolder(), expectedFolder);
    EXPECT_EQ(configFilePath(), expectedFolder / "Config.cfg");

    const fs::path savedDirectory = fs::current_path();
    const fs::path elsewhere = fs::temp_directory_path() / ("dovrel-cwd-" + std::to_string(::getpid()));
    fs::create_directories(elsewhere);
    fs::current_path(elsewhere);
    fs::remove(configFilePath());
    writeConfigFile("edPix:", "aqui");
    const bool besideExecutable = fs::exists(expectedFolder / "Config.cfg");
    const std::string value = readConfigFile("edPix:", "");
    fs::current_path(savedDirectory);
    fs::remove(expectedFolder / "Config.cfg");

    EXPECT_TRUE(besideExecutable);
    EXPECT_FALSE(fs::exists(elsewhere / "Config.cfg"));
    EXPECT_EQ(value, "aqui");
    fs::remove_all(elsewhere);
}

} // namespace
