#pragma once
// Counts the times a file is replaced (renamed into place) in a folder, as the kernel reports
// them: every update of a settings file is one such replacement.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class FileReplacements {
public:
    FileReplacements(const std::filesystem::path& folder, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name))
    {
        if (fd_ >= 0)
            // Moves out as well: the kernel merges an event into an identical one before it, so
            // only alternating events keep every replacement apart.
            ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;
    ~FileReplacements()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // The replacements since the last call (or since construction); -1 when they cannot be watched.
    int take()
    {
        if (fd_ < 0)
            return -1;
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return count;
    }

private:
    int fd_;
    std::string name_;
};
