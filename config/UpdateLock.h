#pragma once

#include "config/FileDescriptor.h"

#include <filesystem>

// Serialises read-modify-write updates of one file between processes: an exclusive flock on
// "<file>.lock" beside it, removed again on release. Where the folder admits no new file, no
// update can replace the file either, so the file itself is locked.
class UpdateLock {
public:
    explicit UpdateLock(const std::filesystem::path& file);
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    ~UpdateLock();

    bool held() const { return fd_.valid(); }

private:
    std::filesystem::path lockFile_;
    FileDescriptor fd_;
    bool ownsLockFile_ = false;
};
