#include "config/ConfigFile.h"

#include "config/ConfigFormat.h"
#include "platform/FileLock.h"
#include "platform/FileStore.h"
#include "platform/Folders.h"
#include "platform/SettingsText.h"

namespace fs = std::filesystem;

namespace {

bool isMissing(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    return status.type() == fs::file_type::not_found || fs::is_directory(status);
}

// The file that a chain of symbolic links ends at (which may not exist yet); file itself when it
// is no link; nullopt for a loop or a link that cannot be read.
std::optional<fs::path> finalLinkTarget(const fs::path& file)
{
    constexpr int kMaxLinks = 40; // as the kernel allows when it resolves a path
    fs::path current = file;
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            return current;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return std::nullopt;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

// One read-modify-write of file under the update lock. newContent gets the current text (UTF-8,
// whatever the file's encoding), or nullptr when there is no file yet, and returns the text to
// store. False on any failure.
template <typename NewContent>
bool updateFile(const fs::path& file, NewContent&& newContent)
{
    const std::optional<fs::path> target = finalLinkTarget(file);
    std::error_code error;
    if (!target || fs::is_directory(*target, error) || isWriteProtected(*target))
        return false;
    const FileLock lock(*target);
    if (!lock.held())
        return false;
    if (!fs::exists(*target, error))
        return storeWholeFile(*target, settingsTextFromUtf8(newContent(nullptr)));
    const ReadResult read = readWholeFile(*target);
    if (!read.content)
        return false;
    const std::string old = utf8FromSettingsText(*read.content);
    return storeWholeFile(*target, settingsTextFromUtf8(newContent(&old)));
}

} // namespace

StoredConfig StoredConfig::read(const fs::path& file)
{
    StoredConfig stored;
    if (isMissing(file))
        return stored;
    ReadResult read = readWholeFile(file);
    if (!read.content) {
        stored.readError_ = "error: " + read.error;
        return stored;
    }
    stored.found_ = true;
    stored.content_ = utf8FromSettingsText(*read.content);
    return stored;
}

std::string StoredConfig::value(std::string_view key, std::string_view defaultValue) const
{
    if (readError_)
        return {};
    if (found_)
        if (auto value = findConfigValue(content_, key))
            return std::move(*value);
    return std::string(defaultValue);
}

bool writeConfigEntries(const fs::path& file, const std::vector<ConfigEntry>& entries)
{
    if (!makePrivateFolder(file.parent_path()))
        return false;
    return updateFile(file, [&](const std::string* old) {
        std::string content = old ? *old : configHeader(settingsTextIsUtf8());
        for (const ConfigEntry& entry : entries)
            content = setConfigValue(content, entry.key, entry.value);
        return content;
    });
}

void writeConfigFileAt(const fs::path& file, const std::string& Parameter, const std::string& Input)
{
    writeConfigEntries(file, {{Parameter, Input}});
}

bool createConfigFileAt(const fs::path& file)
{
    return updateFile(file, [](const std::string*) { return configHeader(settingsTextIsUtf8()); });
}
