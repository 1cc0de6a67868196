// Config.cfg with random contents (or missing), then one key written and read back.
// Oracle: the key reads back as written; every other key of the old file reads as it
// did before; a missing file gets its header; nothing but Config.cfg is left in the folder.
#include "config/ConfigFile.h"
#include "config/ConfigFormat.h"

#include "fuzz/FuzzOracle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path gFolder;

// Keys as the program uses them: no blank (it ends the key) and no line break.
std::string keyFrom(std::string text)
{
    std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\r' || ch == '\n'; });
    return text.empty() ? std::string("Chave") : text;
}

std::string valueFrom(std::string text)
{
    std::erase_if(text, [](char ch) { return ch == '\r' || ch == '\n'; });
    return text;
}

// Reading errors are part of the contract, not noise for every run.
std::string readBack(const fs::path& file, const std::string& key)
{
    const StoredConfig stored = StoredConfig::read(file);
    if (const auto& error = stored.readError())
        fuzzFail("unexpected read error: " + *error);
    return stored.value(key, "\x01missing");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A memory file system when there is one: every write is flushed to disk.
    std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/dovrel-fuzz-settings-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        fuzzFail("no temporary folder");
    gFolder = pattern.c_str();
    std::atexit([] { fs::remove_all(gFolder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool exists = input.ConsumeBool();
    const std::string key = keyFrom(input.ConsumeRandomLengthString(40));
    const std::string value = valueFrom(input.ConsumeRandomLengthString(80));
    const std::string before = input.ConsumeRemainingBytesAsString();

    const fs::path file = gFolder / kConfigFileName;
    fs::remove(file);
    if (exists)
        std::ofstream(file, std::ios::binary) << before;

    writeConfigFileAt(file, key, value);

    fuzzCheck(readBack(file, key) == value, "key \"" + key + "\" does not read back as written");
    if (exists) {
        std::set<std::string> others;
        for (const auto line : splitConfigLines(before))
            if (const auto other = configLineKey(line); other && !other->empty() && *other != key)
                others.emplace(*other);
        for (const auto& other : others)
            fuzzCheck(readBack(file, other) == findConfigValue(before, other).value(),
                      "key \"" + other + "\" changed when \"" + key + "\" was written");
    } else {
        std::ifstream created(file, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(created), {}};
        // The header's lines stay, but for one whose key is the key written.
        const auto lines = splitConfigLines(content);
        const std::string header = configHeader();
        for (const auto line : splitConfigLines(header))
            fuzzCheck(configLineKey(line) == key || std::ranges::find(lines, line) != lines.end(),
                      "new file lost the header line \"" + std::string(line) + "\"");
    }
    for (const auto& entry : fs::directory_iterator(gFolder))
        fuzzCheck(entry.path().filename() == kConfigFileName, "left behind: " + entry.path().string());
    return 0;
}
