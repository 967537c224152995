#include "foundation/FileOperations.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

int FileOperations::openForReading(const std::string& path) {
    // Not blocking: a FIFO put under the store's name must not stop the program on the
    // open. A regular file reads the same either way.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

ssize_t FileOperations::read(int fd, void* bytes, std::size_t count) {
    return ::read(fd, bytes, count);
}

int FileOperations::createTemporary(std::string& pattern) {
    return ::mkostemp(pattern.data(), O_CLOEXEC);
}

ssize_t FileOperations::write(int fd, const void* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}

int FileOperations::sync(int fd) {
    return ::fsync(fd);
}

int FileOperations::close(int fd) {
    return ::close(fd);
}

int FileOperations::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileOperations::syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // Some file systems cannot flush a folder; the rename is as safe as they allow then.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    ::close(fd);
    return 0;
}

int FileOperations::openLock(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

int FileOperations::lock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB);
}

std::shared_ptr<FileOperations> FileOperations::system() {
    static const auto operations = std::make_shared<FileOperations>();
    return operations;
}
