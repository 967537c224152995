#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "foundation/FileOperations.h"

// An exclusive advisory lock (flock) on a lock file, held for the object's lifetime.
// Every writer of a file takes the same lock first, so writers never interleave. The
// kernel drops the lock when the holder dies, so a killed writer never blocks others; but a
// holder that was stopped (Ctrl+Z) or hangs would hold every other back for good, so the
// lock is waited for kLongestWait at most, and not at all once waits are given up.
class FileLock {
public:
    static constexpr std::chrono::milliseconds kLongestWait{5000};

    // Waits until the lock is held, for `longest` at most. Creates the lock file (mode
    // 0600) if needed. None when the lock file cannot be opened or locked, or another held
    // it all along; error then says why (naming the holder where the system tells it).
    static std::optional<FileLock> acquire(const std::string& lockPath, std::string* error,
                                           FileOperations& operations = *FileOperations::system(),
                                           std::chrono::milliseconds longest = kLongestWait);
    // The process ends (a signal ended it): waits for a lock end at once, from now on.
    static void giveUpWaits();

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    FileLock(int fd, FileOperations* operations) : fd_(fd), operations_(operations) {}
    void release();

    int fd_ = -1;
    FileOperations* operations_ = nullptr;
};
