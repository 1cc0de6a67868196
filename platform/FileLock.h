#pragma once

#include <filesystem>
#include <memory>

// Serialises read-modify-write updates of one file between processes: while a FileLock is
// held, no other process holds one on the same file. Waits for the holder before it.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const { return held_ != nullptr; }

private:
    struct Held;
    std::unique_ptr<Held> held_;
};
