#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reading and writing on plain descriptors, for the settings file.

// The whole file, or the errno of the failure.
struct ReadResult {
    std::optional<std::string> content;
    int error = 0;
};
ReadResult readWholeFile(const std::filesystem::path& file);

// Stores content as file's new text. Normally a temporary file beside it, flushed and renamed
// over it, so a crash, kill or full disk leaves the old file whole. Where the folder admits no
// new file but the file itself may be written, the file is rewritten in place instead (a failed
// open still leaves the old text). False on any failure.
bool storeWholeFile(const std::filesystem::path& file, std::string_view content);

// The file that a chain of symbolic links ends at (which may not exist yet); file itself when it
// is no link; nullopt for a loop or a link that cannot be read.
std::optional<std::filesystem::path> finalLinkTarget(const std::filesystem::path& file);
