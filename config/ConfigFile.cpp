#include "config/ConfigFile.h"

#include "config/ConfigFormat.h"
#include "config/FileStore.h"
#include "config/SettingsFolders.h"
#include "config/UpdateLock.h"

#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool isMissing(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    return status.type() == fs::file_type::not_found || fs::is_directory(status);
}

// One read-modify-write of file under the update lock. newContent gets the current text, or
// nullptr when there is no file yet, and returns the text to store. False on any failure.
template <typename NewContent>
bool updateFile(const fs::path& file, NewContent&& newContent)
{
    const std::optional<fs::path> target = finalLinkTarget(file);
    std::error_code error;
    if (!target || fs::is_directory(*target, error))
        return false;
    const bool exists = fs::exists(*target, error);
    // The atomic replacement needs only the folder's permission: ask the file's own, so a file
    // the user made read-only stays as it is.
    if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    const UpdateLock lock(*target);
    if (!lock.held())
        return false;
    if (!fs::exists(*target, error))
        return storeWholeFile(*target, newContent(nullptr));
    const ReadResult read = readWholeFile(*target);
    return read.content && storeWholeFile(*target, newContent(&*read.content));
}

} // namespace

void printConfigError(const std::string& message)
{
    std::cerr << message << '\n';
}

std::string readConfigFileAt(const fs::path& file, const std::string& Parameter, const std::string& DefaultString,
                             const ConfigErrorSink& reportError)
{
    if (isMissing(file))
        return DefaultString;
    const ReadResult read = readWholeFile(file);
    if (!read.content) {
        reportError("error: " + std::string(std::strerror(read.error)));
        return {};
    }
    return findConfigValue(*read.content, Parameter).value_or(DefaultString);
}

void writeConfigFileAt(const fs::path& file, const std::string& Parameter, const std::string& Input)
{
    if (!makePrivateFolder(file.parent_path()))
        return;
    updateFile(file, [&](const std::string* old) {
        return setConfigValue(old ? std::string_view(*old) : configHeader(), Parameter, Input);
    });
}

bool createConfigFileAt(const fs::path& file)
{
    return updateFile(file, [](const std::string*) { return configHeader(); });
}

std::string readConfigFile(const std::string& Parameter, const std::string& DefaultString)
{
    return readConfigFileAt(configFilePath(), Parameter, DefaultString, printConfigError);
}

void writeConfigFile(const std::string& Parameter, const std::string& Input)
{
    writeConfigFileAt(configFilePath(), Parameter, Input);
}

bool CreateConfigFile(const std::string& mConfigFileName)
{
    return createConfigFileAt(executableFolder() / mConfigFileName);
}
