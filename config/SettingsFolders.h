#pragma once

#include <filesystem>
#include <string>

// Where Dovrel keeps Config.cfg (`config`) and the picture it writes (`data`).
struct SettingsFolders {
    std::filesystem::path config;
    std::filesystem::path data;
    bool perUser = false; // the user's own folders, made on first write; else the program's folder
};

// The per-user base folders of the XDG base directory rules; empty texts stand for
// unset variables.
struct UserBaseFolders {
    std::string home;
    std::string xdgConfigHome;
    std::string xdgDataHome;
    static UserBaseFolders fromEnvironment();
};

// A portable copy (a folder the user may write, not an installed tree) keeps both
// beside the executable. An installed program uses the user's own folders,
// $XDG_CONFIG_HOME/<applicationName> and $XDG_DATA_HOME/<applicationName>, the same
// folders Qt's QStandardPaths names.
SettingsFolders settingsFolders(const std::string& applicationName);
SettingsFolders settingsFoldersFor(const std::filesystem::path& executableFolder,
                                   const std::string& applicationName, const UserBaseFolders& user);

// Makes folders.data ready for a write: the user's own folder is created when missing; a
// portable copy's folder is never created. False when the folder cannot be made.
bool prepareDataFolder(const SettingsFolders& folders);

// Creates folder and its missing parents, each readable by the user alone (0700);
// folders that exist are left as they are. True when folder exists afterwards.
bool makePrivateFolder(const std::filesystem::path& folder);
