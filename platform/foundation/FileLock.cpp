#include "foundation/FileLock.h"

#include <cerrno>
#include <cstring>

#include "foundation/ErrorText.h"

std::optional<FileLock> FileLock::acquire(const std::string& lockPath, std::string* error,
                                          FileOperations& operations) {
    const int fd = operations.openLock(lockPath);
    if (fd < 0) {
        if (error) {
            const int failure = errno;
            *error =
                "opening lock file " + ErrorText::quoted(lockPath) + ": " + std::strerror(failure);
        }
        return std::nullopt;
    }
    while (operations.lock(fd) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (error) {
            const int failure = errno;
            *error = "locking " + ErrorText::quoted(lockPath) + ": " + std::strerror(failure);
        }
        operations.close(fd);
        return std::nullopt;
    }
    return FileLock(fd, &operations);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), operations_(other.operations_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        operations_ = other.operations_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    // Closing the only descriptor of the open file releases its flock.
    if (fd_ >= 0) {
        operations_->close(fd_);
        fd_ = -1;
    }
}
