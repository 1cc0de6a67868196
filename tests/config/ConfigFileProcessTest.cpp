// Config.cfg under real processes: updates killed at random moments, and two writers at once.
#include "config/ConfigFile.h"
#include "tests/config/ConfigTestFolder.h"
#include "tests/config/ConfigWriterValue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Starts the config writer helper with args; the child's pid.
pid_t startWriter(const std::vector<std::string>& args)
{
    std::vector<std::string> words = {DOVREL_CONFIG_WRITER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// The child's wait status.
int waitFor(pid_t pid)
{
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

// Whether file's content differs from old within a few seconds.
bool waitForChange(const fs::path& file, const std::string& old)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ConfigTestFolder::readBytes(file) == old) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<std::string> lines(const std::string& content)
{
    std::vector<std::string> result;
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t end = content.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
        if (end == std::string::npos)
            break;
        result.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

// A writer killed with SIGKILL at random moments leaves either the file before its update or
// after it: never part of one, never empty.
TEST(ConfigFileUnderProcesses, KilledUpdatesLeaveACompleteFile)
{
    const ConfigTestFolder folder;
    const fs::path file = folder.path() / kConfigFileName;
    std::string before, after;
    for (int i = 0; i < 20; ++i) {
        before += "edAntes" + std::to_string(i) + ": valor " + std::to_string(i) + "\r\n";
        after += "edDepois" + std::to_string(i) + ": valor " + std::to_string(i) + "\r\n";
    }
    const auto expectedFile = [&](long long n) { return before + kCrashKey + ' ' + crashValue(n) + "\r\n" + after; };
    ConfigTestFolder::writeBytes(file, expectedFile(0));

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 10000);
    long long last = 0;
    int killedMidway = 0;
    for (int round = 0; round < 300; ++round) {
        const pid_t writer = startWriter({"forever", file.string(), std::to_string(last + 1)});
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        // Now and then only once an update has landed, so the rounds see completed ones too.
        if (round % 25 == 0) {
            ASSERT_TRUE(waitForChange(file, expectedFile(last))) << "the writer made no update";
        }
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        const int status = waitFor(writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

        const std::string content = ConfigTestFolder::readBytes(file);
        const auto valueStart = content.find(kCrashKey, before.size());
        ASSERT_EQ(valueStart, before.size()) << "round " << round;
        const long long n = std::stoll(content.substr(valueStart + std::string(kCrashKey).size() + 1));
        ASSERT_EQ(content, expectedFile(n)) << "round " << round;
        ASSERT_GE(n, last) << "an older update came back in round " << round;
        killedMidway += n == last;
        last = n;
    }
    EXPECT_GT(last, 0) << "no update completed before a kill";
    RecordProperty("completed updates", std::to_string(last));
    RecordProperty("rounds without an update", std::to_string(killedMidway));

    // What the kills left behind does not hinder the next update, which cleans it up.
    writeConfigFileAt(file, kCrashKey, "fim");
    EXPECT_EQ(ConfigTestFolder::readBytes(file), before + kCrashKey + " fim\r\n" + after);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{kConfigFileName});
}

// Two writers at once: every key of both ends up in the file exactly once, with its last value.
TEST(ConfigFileUnderProcesses, ConcurrentUpdatesAreNeitherLostNorMixed)
{
    const ConfigTestFolder folder;
    const fs::path file = folder.path() / kConfigFileName;
    constexpr int kUpdates = 40;
    ConfigTestFolder::writeBytes(file, "# início\r\n");
    const pid_t first = startWriter({"keys", file.string(), "edA", std::to_string(kUpdates)});
    const pid_t second = startWriter({"keys", file.string(), "edB", std::to_string(kUpdates)});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (const pid_t writer : {first, second}) {
        const int status = waitFor(writer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::map<std::string, int> seen;
    for (const std::string& line : lines(ConfigTestFolder::readBytes(file)))
        ++seen[line];
    std::map<std::string, int> expected = {{"# início", 1}};
    for (const char* prefix : {"edA", "edB"}) {
        for (int i = 0; i < kUpdates; ++i)
            expected[prefix + std::to_string(i) + ": " + std::to_string(i)] = 1;
        expected[prefix + std::string("last: ") + std::to_string(kUpdates - 1)] = 1;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{kConfigFileName});
}

} // namespace
