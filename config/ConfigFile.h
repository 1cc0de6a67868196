#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "Config.cfg": one "key value" entry per line, split at the first blank.
// Texts are UTF-8 std::string.

inline constexpr const char* kConfigFileName = "Config.cfg";

// One reading of the file, in which a window looks all of its keys up.
class StoredConfig {
public:
    // Reads file whole.
    static StoredConfig read(const std::filesystem::path& file);

    // When the file exists but could not be read, the line its reader shows once for the
    // whole reading: "error: <reason>".
    const std::optional<std::string>& readError() const { return readError_; }

    // The first matching entry's value; defaultValue when the file or the key is missing; ""
    // when the file exists but could not be read.
    std::string value(std::string_view key, std::string_view defaultValue) const;

private:
    bool found_ = false;
    std::string content_;
    std::optional<std::string> readError_;
};

struct ConfigEntry {
    std::string key;
    std::string value;
};

// Sets the entries in their order in one read-modify-write: every line with an entry's key is
// replaced, a key the file lacks is appended; a missing file is created with its header first.
// False on any failure, which the old file survives.
// A symbolic link stays: the file it leads to is updated. A file without write permission
// is left as it is. Concurrent updates from several processes are serialised.
bool writeConfigEntries(const std::filesystem::path& file, const std::vector<ConfigEntry>& entries);

// One key written on its own.
void writeConfigFileAt(const std::filesystem::path& file, const std::string& Parameter,
                       const std::string& Input);
// Writes the four header lines (UTF-8 byte-order mark first). False on any failure.
bool createConfigFileAt(const std::filesystem::path& file);
