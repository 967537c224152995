#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

// The file operations that the store goes through: opening and reading the file; creating
// the temporary file, writing and flushing it, renaming it into place, flushing the folder,
// and locking. Each returns what its system call returns (-1 with errno set on failure), so
// that a test can stand in for the disk and make any step fail the way a full, broken,
// read-only or forbidden disk fails (ENOSPC, EIO, EROFS, EACCES).
class FileOperations {
public:
    virtual ~FileOperations() = default;

    // Opens an existing file for reading; gives the descriptor.
    virtual int openForReading(const std::string& path);
    virtual ssize_t read(int fd, void* bytes, std::size_t count);

    // Creates and opens a new file from a mkstemp pattern ("...XXXXXX"), which it
    // completes in place with the name it chose; gives the descriptor.
    virtual int createTemporary(std::string& pattern);
    virtual ssize_t write(int fd, const void* bytes, std::size_t count);
    // Flushes one file's data and metadata to the disk.
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // Flushes a folder's entries (a rename into it, say) to the disk.
    virtual int syncFolder(const std::string& folder);
    // Opens (creating it with mode 0600 if needed) a lock file; gives the descriptor.
    virtual int openLock(const std::string& path);
    // Takes the exclusive advisory lock on an open lock file if no one else holds it: -1
    // with EWOULDBLOCK when someone does. Waiting is the caller's, for a bounded time.
    virtual int lock(int fd);

    // The operations of the running system; shared and stateless.
    static std::shared_ptr<FileOperations> system();
};
