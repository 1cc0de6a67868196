#pragma once
// The system's part of makePrivateFolder() (Folders.h), one file per system.

#include <filesystem>

// Creates folder, whose parent exists, for the user alone; true when it exists afterwards.
bool makeOneFolderForUser(const std::filesystem::path& folder);
