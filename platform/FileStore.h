#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reading and atomic replacement, for the settings file.

// The whole file, or why it could not be read.
struct ReadResult {
    std::optional<std::string> content;
    std::string error; // the system's reason, when content is missing
};
ReadResult readWholeFile(const std::filesystem::path& file);

// Stores content as file's new text. Normally a temporary file beside it, flushed and renamed
// over it (the folder flushed too), so a crash, kill or full disk leaves the old file whole. Where
// the folder admits no new file but the file itself may be written, the file is rewritten in place
// instead (a failed open still leaves the old text). The old file's permissions stay; a new file
// is for the user alone. False on any failure.
bool storeWholeFile(const std::filesystem::path& file, std::string_view content);

// Whether file exists and its own permissions forbid this user to write it: a file the user made
// read-only, which an atomic replacement (needing only the folder's permission) would overwrite.
bool isWriteProtected(const std::filesystem::path& file);
