// The Windows side of the platform services, run on Windows (or Wine) in a folder whose name is
// not ASCII, as a user's profile folder often is.
#include "config/ConfigFile.h"
#include "platform/DataProtection.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/SettingsText.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <dpapi.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The header of a new file in Windows-1252: no byte-order mark, CR LF after every line.
const std::string kAnsiHeader = "####                                       #####\r\n"
                                "#### Arquivo de Configura\xE7\xE3o Mavro Lite    #####\r\n"
                                "#### Dovrel - pagamentos Pix por QR Code   #####\r\n"
                                "####                                       #####\r\n";

// Gives each test a folder of its own, built from a non-ASCII parent, the process id and the
// test's name, so runs side by side do not share a file. writeBytes and readBytes go straight to
// the disk, so a test can set up or compare exact bytes, while read goes through StoredConfig as
// the program does.
class WindowsServicesTest : public testing::Test {
protected:
    WindowsServicesTest()
    {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The non-ASCII part is a wide literal, so it reaches the path without a conversion
        // through the code page; the rest is digits and a test name in ASCII.
        folder_ = fs::temp_directory_path() / L"Jo\u00e3o" / (std::to_string(::GetCurrentProcessId()) + "-" + test);
        fs::create_directories(folder_);
        file_ = folder_ / kConfigFileName;
    }
    // The read-only attribute goes first, because Windows can refuse to delete a read-only file.
    ~WindowsServicesTest() override
    {
        ::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code error;
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the whole run.
        fs::remove_all(folder_, error);
    }

    std::string readBytes() const
    {
        std::ifstream in(file_, std::ios::binary);
        // The empty braces are the end-of-stream iterator. Binary mode keeps CR LF as two bytes,
        // which the comparisons rely on.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // test goes on.
    void writeBytes(const std::string& bytes) const { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string read(const std::string& key)
    {
        const StoredConfig stored = StoredConfig::read(file_);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(stored.readError(), std::nullopt);
        // The marker tells a missing key from a key stored with an empty value.
        return stored.value(key, "<default>");
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(WindowsServicesTest, SettingsAreStoredInTheAnsiCodePageWithCrLf)
{
    ASSERT_EQ(::GetACP(), 1252u) << "run with LANG=pt_BR.UTF-8 for Windows-1252";
    writeConfigFileAt(file_, "edCidade:", "São Paulo");
    EXPECT_EQ(readBytes(), kAnsiHeader + "edCidade: S\xE3o Paulo\r\n");
    EXPECT_EQ(read("edCidade:"), "São Paulo");
}

TEST_F(WindowsServicesTest, AFileFromAnotherProgramIsReadInTheCodePageAndRewrittenWithCrLf)
{
    ASSERT_EQ(::GetACP(), 1252u);
    // Both lines end in a bare LF and the second keeps a space before it. In such literals the
    // letter after a hex escape must not be a hex digit, or it would become part of the escape.
    writeBytes("edCidade: Bel\xE9m\nedPagador: Jos\xE9 \n");
    EXPECT_EQ(read("edCidade:"), "Belém");
    EXPECT_EQ(read("edPagador:"), "José ");
    writeConfigFileAt(file_, "edValorPix:", "10,00");
    // The old lines gain CR LF and keep their text, trailing space included; the new key goes to
    // the end, and no header is added to a file that already had content.
    EXPECT_EQ(readBytes(), "edCidade: Bel\xE9m\r\nedPagador: Jos\xE9 \r\nedValorPix: 10,00\r\n");
}

TEST_F(WindowsServicesTest, ACharacterOutsideTheCodePageComesBackAsItsSubstitute)
{
    ASSERT_EQ(::GetACP(), 1252u);
    writeConfigFileAt(file_, "edCidade:", "Tóquio 東京");
    // Each of the two characters becomes one "?", not one for each of its three UTF-8 bytes, and ó
    // survives as F3.
    EXPECT_EQ(readBytes(), kAnsiHeader + "edCidade: T\xF3quio ??\r\n");
    EXPECT_EQ(read("edCidade:"), "Tóquio ??");
}

struct LostCase {
    const char* text;
    std::vector<std::string> lost;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LostCase; failures then show the text instead of raw bytes.
void PrintTo(const LostCase& c, std::ostream* out)
{
    *out << c.text;
}

class LostCharactersTest : public testing::TestWithParam<LostCase> {};

// What Windows-1252 cannot hold, whether it would become "?" or a best fit (Ł as L), each once.
TEST_P(LostCharactersTest, AreTheCharactersOutsideTheCodePage)
{
    ASSERT_EQ(::GetACP(), 1252u);
    EXPECT_EQ(settingsTextLostCharacters(GetParam().text), GetParam().lost);
}

// Losses come in order of first appearance: "東京 京都 東" gives 東, 京, 都. A "?" typed by the user is no
// loss. The two emoji share their first UTF-16 unit, so they are told apart only as whole
// surrogate pairs.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, LostCharactersTest,
    testing::Values(LostCase{"Pagamento € Łódź 東京 🙂", {"Ł", "ź", "東", "京", "🙂"}},
                    LostCase{"São Paulo ½ ç Ü € “aspas” – ?", {}},
                    LostCase{"東京 京都 東", {"東", "京", "都"}},
                    LostCase{"🙂🙃", {"🙂", "🙃"}},
                    LostCase{"", {}}));

TEST_F(WindowsServicesTest, AnUpdateLeavesOnlyTheFileBehind)
{
    writeConfigFileAt(file_, "edCidade:", "Recife");
    writeConfigFileAt(file_, "edCidade:", "Olinda");
    EXPECT_EQ(read("edCidade:"), "Olinda");
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<fs::path>{fs::path(kConfigFileName)}) << "no temporary or lock file stays";
}

TEST_F(WindowsServicesTest, AReadOnlyFileIsLeftAsItIs)
{
    writeBytes("edCidade: Natal\r\n");
    ASSERT_TRUE(::SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    writeConfigFileAt(file_, "edCidade:", "Recife");
    EXPECT_EQ(readBytes(), "edCidade: Natal\r\n");
}

TEST_F(WindowsServicesTest, TheLockKeepsASecondHolderWaitingUntilItIsReleased)
{
    // The optional lets the test release the lock at a chosen moment with reset.
    std::optional<FileLock> first(std::in_place, file_);
    ASSERT_TRUE(first->held());
    std::atomic<bool> secondHeld = false;
    std::thread second([&] { secondHeld = FileLock(file_).held(); });
    ::Sleep(500);
    // A fatal assertion here would return while the thread is still joinable, and its destructor
    // would end the program.
    EXPECT_FALSE(secondHeld) << "taken while the first lock was held";
    // Must come before join, which would otherwise wait for a thread that is waiting for this
    // lock.
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

TEST_F(WindowsServicesTest, ProtectedBytesOpenWithTheSystemsOwnCallAndNotWhenCut)
{
    const auto sealed = protectForUser("s3nh@ secreta");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->find("s3nh@"), std::string::npos);

    // DATA_BLOB takes a non-const pointer even for input, hence the cast; the call only reads
    // these bytes.
    DATA_BLOB in{DWORD(sealed->size()), reinterpret_cast<BYTE*>(const_cast<char*>(sealed->data()))};
    DATA_BLOB out{};
    // No entropy is passed, so this succeeds only if protectForUser added none. The flag makes the
    // call fail instead of opening a prompt.
    ASSERT_TRUE(::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.pbData), out.cbData), "s3nh@ secreta");
    ::LocalFree(out.pbData);

    EXPECT_EQ(unprotectForUser(*sealed), "s3nh@ secreta");
    // Sealed bytes that lost their last 16 give no value at all, not a shortened secret.
    EXPECT_EQ(unprotectForUser(sealed->substr(0, sealed->size() - 16)), std::nullopt);
}

TEST_F(WindowsServicesTest, AProgramInAWritableFolderIsPortable)
{
    wchar_t module[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    const fs::path folder = fs::path(module).parent_path();
    EXPECT_EQ(executableFolder(), folder);
    const SettingsFolders folders = settingsFolders("Dovrel");
    // This holds only while the test program itself lies in a folder it can write to.
    EXPECT_EQ(folders.config, folder);
    EXPECT_EQ(folders.data, folder);
    EXPECT_FALSE(folders.perUser);
    EXPECT_EQ(userDataFolder("Dovrel").filename(), fs::path("Dovrel"));
    EXPECT_TRUE(userDataFolder("Dovrel").is_absolute());
}

} // namespace
