/*
 * Gives a kernel handle a single owner: a move empties its source, so the handle is closed once.
 */
#pragma once

#include <windows.h>

#include <utility>

// Closes a kernel handle when it leaves scope.
class KernelHandle {
public:
    explicit KernelHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    KernelHandle(KernelHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept
    {
        // The old handle passes to other, whose destructor closes it; self-assignment changes
        // nothing.
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~KernelHandle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, some other calls as null: both count as
    // empty.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // Closes now, reporting whether the close succeeded.
    bool close() { return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

private:
    HANDLE handle_;
};
