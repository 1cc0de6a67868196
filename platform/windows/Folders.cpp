#include "platform/Folders.h"
#include "platform/FolderCreation.h"

#include "platform/windows/KernelHandle.h"
#include "platform/windows/WindowsText.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace fs = std::filesystem;

namespace {

// Whether this user may create files in folder: a file is made there and removed again (the
// folder's access rights, a read-only medium and Program Files all answer the same way).
bool isWritableFolder(const fs::path& folder)
{
    const fs::path probe = folder / (L"dovrel-write-test-" + std::to_wstring(::GetCurrentProcessId()));
    KernelHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

// The user's roaming application-data folder (%APPDATA%): it follows the user between
// machines of a domain, as settings should.
fs::path roamingAppData()
{
    wchar_t* folder = nullptr;
    fs::path result;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        result = folder;
    ::CoTaskMemFree(folder);
    return result;
}

} // namespace

fs::path executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return fs::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

SettingsFolders settingsFolders(const std::string& applicationName)
{
    const fs::path folder = executableFolder();
    if (isWritableFolder(folder))
        return {folder, folder};
    const fs::path user = userDataFolder(applicationName);
    return {user, user, true};
}

fs::path userDataFolder(const std::string& applicationName)
{
    return roamingAppData() / wideFromUtf8(applicationName);
}

// Folders under %APPDATA% inherit that folder's rights, which admit the user alone (with the
// system and administrators).
bool makeOneFolderForUser(const fs::path& folder)
{
    // A file of that name "already exists" too, and is no folder to write in.
    std::error_code error;
    return ::CreateDirectoryW(folder.c_str(), nullptr)
           || (::GetLastError() == ERROR_ALREADY_EXISTS && fs::is_directory(folder, error));
}
