#pragma once

#include <filesystem>
#include <functional>
#include <string>

// "Config.cfg": one "key value" entry per line, split at the first blank.
// Texts are UTF-8 std::string. No state is kept between calls.

inline constexpr const char* kConfigFileName = "Config.cfg";

// Where a lookup reports a file it cannot read: one line, "error: <reason>". Each caller
// chooses: the windows show a message box, the command line prints it.
using ConfigErrorSink = std::function<void(const std::string& message)>;
// Prints the line to stderr.
void printConfigError(const std::string& message);

// Operations on Config.cfg in the executable's folder; read errors go to stderr.
std::string readConfigFile(const std::string& Parameter, const std::string& DefaultString);
void writeConfigFile(const std::string& Parameter, const std::string& Input);
bool CreateConfigFile(const std::string& mConfigFileName);

// The same operations on an explicit file.
// Returns the first matching entry's value; DefaultString when the file or the key is
// missing; "" after reporting "error: <reason>" to reportError when the file exists but
// cannot be read.
std::string readConfigFileAt(const std::filesystem::path& file, const std::string& Parameter,
                             const std::string& DefaultString, const ConfigErrorSink& reportError);
// Replaces every entry with the key, or appends one; creates the file with its header
// when missing. Failures are silent; the old file survives any of them.
// A symbolic link stays: the file it leads to is updated. A file without write permission
// is left as it is. Concurrent updates from several processes are serialised.
void writeConfigFileAt(const std::filesystem::path& file, const std::string& Parameter,
                       const std::string& Input);
// Writes the four header lines (UTF-8 byte-order mark first). False on any failure.
bool createConfigFileAt(const std::filesystem::path& file);

// The folder holding the running executable, and Config.cfg inside it.
std::filesystem::path executableFolder();
std::filesystem::path configFilePath();
