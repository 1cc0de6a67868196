#pragma once

#include <filesystem>
#include <string>

// "Config.cfg": one "key value" entry per line, split at the first blank.
// Texts are UTF-8 std::string. No state is kept between calls.

inline constexpr const char* kConfigFileName = "Config.cfg";

// Operations on Config.cfg in the executable's folder.
std::string readConfigFile(const std::string& Parameter, const std::string& DefaultString);
void writeConfigFile(const std::string& Parameter, const std::string& Input);
bool CreateConfigFile(const std::string& mConfigFileName);

// The same operations on an explicit file.
// Returns the first matching entry's value; DefaultString when the file or the key is
// missing; "" after reporting "error: <reason>" through the config message handler
// when the file exists but cannot be read.
std::string readConfigFileAt(const std::filesystem::path& file, const std::string& Parameter,
                             const std::string& DefaultString);
// Replaces every entry with the key, or appends one; creates the file with its header
// when missing. Failures are silent; the old file survives any of them.
void writeConfigFileAt(const std::filesystem::path& file, const std::string& Parameter,
                       const std::string& Input);
// Writes the four header lines (UTF-8 byte-order mark first). False on any failure.
bool createConfigFileAt(const std::filesystem::path& file);

// The folder holding the running executable, and Config.cfg inside it.
std::filesystem::path executableFolder();
std::filesystem::path configFilePath();
