#pragma once

#include <filesystem>
#include <string>

// Where Dovrel keeps Config.cfg (`config`) and the picture it writes (`data`).
struct SettingsFolders {
    std::filesystem::path config;
    std::filesystem::path data;
    bool perUser = false; // the user's own folders, made on first write; else the program's folder
};

// The folder holding the running executable (the working directory plays no part).
std::filesystem::path executableFolder();

// A portable copy (a folder the user may write, not an installed tree) keeps both beside the
// executable; an installed program uses the user's own folders for applicationName.
SettingsFolders settingsFolders(const std::string& applicationName);

// The user's own data folder for applicationName, portable copy or not: what must stay with the
// user rather than travel with the program (the password's key) lives there.
std::filesystem::path userDataFolder(const std::string& applicationName);

// Creates folder and its missing parents, each for the user alone; folders that exist are left as
// they are. True when folder exists afterwards.
bool makePrivateFolder(const std::filesystem::path& folder);

// Makes folders.data ready for a write: the user's own folder is created when missing; a
// portable copy's folder is never created. False when the folder cannot be made.
inline bool prepareDataFolder(const SettingsFolders& folders)
{
    return !folders.perUser || makePrivateFolder(folders.data);
}
