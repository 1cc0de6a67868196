#pragma once
// The Linux rule behind settingsFolders(), with its inputs given, for the tests.
#include "platform/Folders.h"

#include <filesystem>
#include <string>

// The per-user base folders of the XDG base directory rules; empty texts stand for
// unset variables.
struct UserBaseFolders {
    std::string home;
    std::string xdgConfigHome;
    std::string xdgDataHome;
    static UserBaseFolders fromEnvironment();
};

// A portable copy keeps both beside the executable. An installed program uses
// $XDG_CONFIG_HOME/<applicationName> and $XDG_DATA_HOME/<applicationName>, the same folders
// Qt's QStandardPaths names.
SettingsFolders settingsFoldersFor(const std::filesystem::path& executableFolder,
                                   const std::string& applicationName, const UserBaseFolders& user);
