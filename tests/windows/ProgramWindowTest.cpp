// dovrel.exe as a merchant uses it on Windows: a portable copy in a folder with an accented
// name, driven through the desktop (keys, clicks, clipboard, screen) under Wine.
// Winsock 2 before Desktop.h's <windows.h>, which would bring the first one.
#include <winsock2.h>

#include "Desktop.h"
#include "tests/support/QrDecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

const std::wstring kMainTitle = L"Gerador PIX - Dovrel";
const std::wstring kMessageTitle = L"Dovrel";
const std::wstring kMailTitle = L"Envio de QrCode via E-mail";
// The amount field, in the window's client area.
constexpr POINT kAmountField{120, 127};
constexpr POINT kSairButton{430, 562};

// Settings as another Windows program would leave them: Windows-1252 ("S\xC3O" is "SÃO"),
// CR LF line ends.
const std::string kSettings =
    "edChavePix: loja@example.com\r\n"
    "edValorPix: 1,89\r\n"
    "edDescritivo: PAO DE QUEIJO\r\n"
    "edPagador: JO\xC3O\r\n"
    "edCidade: S\xC3O PAULO\r\n"
    "EdTEXID: PED0001\r\n"
    "edEmail: loja@example.com\r\n";

// A local port that nothing listens on: bound, then let go.
int closedPort()
{
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(probe);
    return ntohs(address.sin_port);
}

std::filesystem::path programFolder()
{
    const char* folder = std::getenv("DOVREL_WINDOWS_PROGRAM");
    return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string decodedText(const GreyPicture& picture)
{
    const auto symbols = decodeGray(picture.pixels.data(), picture.width, picture.height);
    return symbols.size() == 1 ? symbols.front().bytes : std::string();
}

class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path source = programFolder();
        ASSERT_TRUE(std::filesystem::exists(source / "dovrel.exe"))
            << "no dovrel.exe in " << source << " (scripts/windows.sh stages it)";
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = std::filesystem::path(temp) / (L"Caixa do Jo\u00e3o " + std::to_wstring(::GetCurrentProcessId()));
        std::filesystem::remove_all(work_);
        std::filesystem::copy(source, work_, std::filesystem::copy_options::recursive);
        std::ofstream(work_ / "Config.cfg", std::ios::binary) << kSettings;
        // The program draws on the desktop, not on the tests' offscreen platform.
        ::SetEnvironmentVariableW(L"QT_QPA_PLATFORM", nullptr);
    }

    void TearDown() override
    {
        // A failed step leaves the program waiting for input that will not come.
        if (program_ && !program_->waitForExit(0ms))
            program_->kill();
        std::filesystem::remove_all(work_);
    }

    // Starts the copy and waits for its main window, brought to the front.
    HWND start()
    {
        const auto started = std::chrono::steady_clock::now();
        program_ = std::make_unique<StartedProgram>(work_ / "dovrel.exe");
        HWND window = waitForWindow(program_->id(), kMainTitle);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::cout << "dovrel.exe showed its window after " << took.count() << " ms\n";
        if (window)
            activate(window);
        return window;
    }

    // Each command confirms with a message box, which has to be closed before the next one.
    bool closeMessage()
    {
        HWND message = waitForWindow(program_->id(), kMessageTitle, 20s);
        if (!message)
            return false;
        // As its close box does: a box with one button takes that as OK.
        ::PostMessageW(message, WM_CLOSE, 0, 0);
        for (int i = 0; i < 50 && windowExists(message); ++i)
            Sleep(100);
        return !windowExists(message);
    }

    std::string copiedCode(HWND window)
    {
        activate(window);
        emptyClipboard();
        pressAlt('T');
        const auto text = waitForClipboardText();
        EXPECT_TRUE(closeMessage()) << "copying the code showed no message";
        return text ? toUtf8(*text) : std::string();
    }

    std::unique_ptr<StartedProgram> program_;

    std::filesystem::path work_;
};

TEST_F(ProgramWindowTest, ShowsThePictureOfItsCodeGeneratesAndSavesOnSair)
{
    HWND window = start();
    ASSERT_NE(window, nullptr) << "no window titled \"Gerador PIX - Dovrel\"";
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 478);
    EXPECT_EQ(client.bottom, 601);

    // The code of the stored fields, its picture on the clipboard and on the screen.
    const std::string code = copiedCode(window);
    EXPECT_NE(code.find("loja@example.com"), std::string::npos) << code;
    EXPECT_NE(code.find("54041.89"), std::string::npos) << code;
    EXPECT_NE(code.find("6009SAO PAULO"), std::string::npos) << code;
    emptyClipboard();
    pressAlt('Q');
    const auto picture = waitForClipboardPicture();
    EXPECT_TRUE(closeMessage()) << "copying the picture showed no message";
    ASSERT_TRUE(picture);
    EXPECT_EQ(decodedText(*picture), code);
    EXPECT_EQ(decodedText(captureClientArea(window)), code);

    // A digit typed into the amount shifts in from the right; ">>" makes the new code.
    clickAt(window, kAmountField);
    typeText(L"5");
    pressAlt('G');
    ASSERT_TRUE(closeMessage()) << "\">>\" showed no message";
    const std::string generated = copiedCode(window);
    EXPECT_NE(generated.find("540518.95"), std::string::npos) << generated;
    EXPECT_EQ(decodedText(captureClientArea(window)), generated);

    activate(window);
    clickAt(window, kSairButton);
    EXPECT_TRUE(closeMessage()) << "\"Sair\" showed no credits";
    ASSERT_EQ(program_->waitForExit(30s), std::optional<DWORD>(0)) << "\"Sair\" did not end the program";

    // Saved beside the program, as Windows programs of its kind write text: CR LF, Windows-1252.
    const std::string saved = readBytes(work_ / "Config.cfg");
    EXPECT_NE(saved.find("edValorPix: 18,95\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("edCidade: S\xC3O PAULO\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("\xC3\x83"), std::string::npos) << "UTF-8 in the settings file";
    for (std::size_t line = saved.find('\n'); line != std::string::npos; line = saved.find('\n', line + 1))
        ASSERT_TRUE(line > 0 && saved[line - 1] == '\r') << "a line without CR at byte " << line;

    // A second start shows what the first one saved; the close button saves as "Sair" does.
    window = start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(copiedCode(window), generated);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(program_->waitForExit(30s), std::optional<DWORD>(0));
    EXPECT_EQ(readBytes(work_ / "Config.cfg"), saved);
}

TEST_F(ProgramWindowTest, EndsPromptlyAfterAFailedSend)
{
    std::ofstream(work_ / "Config.cfg", std::ios::binary | std::ios::app)
        << "edSMTP: 127.0.0.1\r\nedPorta: " << closedPort() << "\r\nedReceipt: cliente@example.com\r\n";
    HWND window = start();
    ASSERT_NE(window, nullptr);
    pressAlt('E');
    HWND mail = waitForWindow(program_->id(), kMailTitle, 20s);
    ASSERT_NE(mail, nullptr) << "\"E-mail\" opened no e-mail window";
    activate(mail);
    pressAlt('E');
    ASSERT_TRUE(closeMessage()) << "the failed send showed no message";
    ::PostMessageW(mail, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && windowExists(mail); ++i)
        Sleep(100);
    ASSERT_FALSE(windowExists(mail)) << "the e-mail window did not close";
    const auto closed = std::chrono::steady_clock::now();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program_->waitForExit(10s), std::optional<DWORD>(0)) << "dovrel.exe still runs after its windows closed";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closed);
    std::cout << "dovrel.exe ended " << took.count() << " ms after its window was closed\n";
}

} // namespace
