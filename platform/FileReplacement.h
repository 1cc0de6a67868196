#pragma once
// The system's part of storeWholeFile() (FileStore.h), one file per system.

#include <filesystem>
#include <string_view>

enum class Replaced { Yes, No, FolderNotWritable };

// content written to a temporary file beside file, flushed to the disk and put in file's place.
Replaced replaceFile(const std::filesystem::path& file, std::string_view content);

// content written over file itself; a failed open leaves the old text.
bool rewriteInPlace(const std::filesystem::path& file, std::string_view content);
