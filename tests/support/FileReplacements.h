#pragma once
// Counts the times a file is replaced (renamed into place) in a folder, as the system reports
// them: every update of a settings file is one such replacement.
#include <filesystem>
#include <memory>
#include <string>

class FileReplacements {
public:
    FileReplacements(const std::filesystem::path& folder, std::string name);
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;
    ~FileReplacements();

    // The replacements since the last call (or since construction); -1 when they cannot be watched.
    int take();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};
