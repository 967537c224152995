#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FileOperations.h"

// The system's file operations with a test's hand on them: any step can be made to fail
// with a chosen error, or to stop until the test lets it go on; and the contents of every
// file that a rename put in place are kept, in order.
class FaultyFileOperations : public FileOperations {
public:
    // Open is the temporary file's creation; OpenForReading and Read are the store's reads.
    enum class Step { Open, Write, Sync, Rename, SyncFolder, Lock, OpenForReading, Read };

    // Every call of the step fails with the error until clear().
    void failAt(Step step, int error);
    void clear();
    // The next call of the step waits, once it has begun, until release().
    void holdAt(Step step);
    // Waits until a call is held.
    void waitUntilHeld();
    void release();
    // The bytes of each file renamed into place, oldest first.
    std::vector<std::string> renamed() const;

    int openForReading(const std::string& path) override;
    ssize_t read(int fd, void* bytes, std::size_t count) override;
    int createTemporary(std::string& pattern) override;
    ssize_t write(int fd, const void* bytes, std::size_t count) override;
    int sync(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int syncFolder(const std::string& folder) override;
    int lock(int fd) override;

private:
    // False, with errno set, when the step is to fail; waits first when it is held.
    bool proceed(Step step);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Step, int> failures_;
    std::optional<Step> holdAt_;
    bool held_ = false;
    bool released_ = false;
    // The name and the bytes written of each temporary file, by its descriptor.
    std::map<int, std::string> names_;
    std::map<int, std::string> written_;
    std::vector<std::string> renamed_;
};
