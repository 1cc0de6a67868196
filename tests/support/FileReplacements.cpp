/*
 * Counts how often a named file in a folder is replaced by a rename onto its name, using the
 * system's change notifications. Watching starts in the constructor, so the object must exist
 * before the replacements happen. Each take() uses up the changes that have arrived, so a later
 * call counts only newer ones; it returns -1 when the folder's changes cannot be read.
 */
#include "tests/support/FileReplacements.h"

#ifdef _WIN32

#include <windows.h>

// A folder's changes as ReadDirectoryChangesW delivers them, asked for again after each delivery.
struct FileReplacements::Watch {
    Watch(const std::filesystem::path& folder, std::string fileName)
        : name(std::filesystem::path(fileName).wstring()),
          handle(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
          event(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        // Asked for at once, so that changes made before the first take() are recorded too.
        ask();
    }
    ~Watch()
    {
        // A pending request still writes into buffer and overlapped. It is cancelled and then
        // waited for, so both outlive it.
        if (handle != INVALID_HANDLE_VALUE) {
            ::CancelIoEx(handle, &overlapped);
            DWORD ignored = 0;
            ::GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
            ::CloseHandle(handle);
        }
        ::CloseHandle(event);
    }

    void ask()
    {
        // The structure may be cleared only while no request is pending: at construction, or after
        // a delivery has been read.
        overlapped = {};
        overlapped.hEvent = event;
        if (handle != INVALID_HANDLE_VALUE &&
            !::ReadDirectoryChangesW(handle, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                     &overlapped, nullptr)) {
            ::CloseHandle(handle);
            // Marks the watch as failed, which take() reports as -1.
            handle = INVALID_HANDLE_VALUE;
        }
    }

    std::wstring name;
    HANDLE handle;
    // Manual reset: it stays signalled until take() resets it.
    HANDLE event;
    OVERLAPPED overlapped{};
    alignas(DWORD) char buffer[16384];
};

FileReplacements::FileReplacements(const std::filesystem::path& folder, std::string name)
    : watch_(std::make_unique<Watch>(folder, std::move(name)))
{
}

FileReplacements::~FileReplacements() = default;

int FileReplacements::take()
{
    Watch& w = *watch_;
    if (w.handle == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    // The system hands over what happened so far once asked; a short wait lets it arrive.
    for (DWORD got = 0; ::WaitForSingleObject(w.event, 200) == WAIT_OBJECT_0;) {
        if (!::GetOverlappedResult(w.handle, &w.overlapped, &got, FALSE))
            return -1;
        for (DWORD at = 0; got > 0;) {
            const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(w.buffer + at);
            // The name has no terminator and its length is in bytes, so 10 bytes make 5
            // characters.
            const std::wstring entryName(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            // A rename arrives as an old-name and a new-name entry; only the new name counts, so
            // each replacement adds one.
            count += entry->Action == FILE_ACTION_RENAMED_NEW_NAME && entryName == w.name;
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
        ::ResetEvent(w.event);
        // Comes after the entries have been read, because the new request reuses the same buffer.
        w.ask();
    }
    return count;
}

#else

#include <sys/inotify.h>
#include <unistd.h>

struct FileReplacements::Watch {
    std::string name;
    int fd;
};

// Non-blocking, so that take() stops at an empty queue instead of waiting for the next change.
FileReplacements::FileReplacements(const std::filesystem::path& folder, std::string name)
    : watch_(std::make_unique<Watch>(Watch{std::move(name), ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)}))
{
    if (watch_->fd >= 0)
        // Moves out as well: the kernel merges an event into an identical one before it, so
        // only alternating events keep every replacement apart.
        ::inotify_add_watch(watch_->fd, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
}

FileReplacements::~FileReplacements()
{
    if (watch_->fd >= 0)
        ::close(watch_->fd);
}

int FileReplacements::take()
{
    if (watch_->fd < 0)
        return -1;
    int count = 0;
    // Events are read in place, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch_->fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is present only when len is above zero. Two replacements queue from, to,
            // from, to and count as 2.
            count += (event->mask & IN_MOVED_TO) && event->len > 0 && watch_->name == event->name;
            // Events vary in size: len covers the name with its padding, so the next event starts
            // right after it.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    return count;
}

#endif
