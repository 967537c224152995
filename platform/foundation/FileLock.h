#pragma once

#include <optional>
#include <string>

#include "foundation/FileOperations.h"

// An exclusive advisory lock (flock) on a lock file, held for the object's lifetime.
// Every writer of a file takes the same lock first, so writers never interleave. The
// kernel drops the lock when the holder dies, so a killed writer never blocks others.
class FileLock {
public:
    // Blocks until the lock is held. Creates the lock file (mode 0600) if needed.
    // None when the lock file cannot be opened or locked; error then says why.
    static std::optional<FileLock> acquire(const std::string& lockPath, std::string* error,
                                           FileOperations& operations = *FileOperations::system());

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
