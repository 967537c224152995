/*
 * Takes an exclusive flock on a lock file by trying a non-blocking lock through FileOperations
 * again and again until it succeeds, a deadline passes or waits are given up. The descriptor then
 * lives in a move-only object whose destructor closes it, and closing it releases the lock. When
 * the lock stays held, the error names the holder found in the kernel's lock table. The
 * process-wide flag that giveUpWaits sets is read after every failed try, so a wait already under
 * way stops at its next try.
 */
#include "foundation/FileLock.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/ErrorText.h"
#include "foundation/ProcessName.h"

namespace {

// Shared by every acquire on any thread. Nothing here clears it once set, so every later wait
// fails on its first held try.
std::atomic<bool> waitsGivenUp{false};
// How often a held lock is tried again while waiting for it.
constexpr std::chrono::milliseconds kTryAgain{10};

// Who holds the lock on the open file: "NAME (process PID)" from the kernel's table of
// locks, or "another process" where it does not tell.
std::string holderOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return "another process";
    }
    // The lock table has one lock per line. If it cannot be opened, no line is read and the
    // fallback at the end is returned.
    std::ifstream locks("/proc/locks");
    std::string line;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF": the holder, then the device and the
    // inode, which tells the file well enough here.
    const std::string inode = ":" + std::to_string(status.st_ino);
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number;
        std::string kind;
        std::string advisory;
        std::string mode;
        std::string pid;
        std::string place;
        words >> number >> kind >> advisory >> mode >> pid >> place;
        // Only FLOCK lines are looked at, and the place field must end in ":" and the inode, so a
        // place of 08:01:15678 does not match inode 5678. The first line that matches names the
        // holder.
        if (kind == "FLOCK" && place.size() > inode.size() &&
            place.compare(place.size() - inode.size(), inode.size(), inode) == 0) {
            pid_t holder = 0;
            // If the pid does not parse, holder stays 0.
            std::from_chars(pid.data(), pid.data() + pid.size(), holder);
            const std::string name = ProcessName::of(holder);
            // The process name comes from outside the program, so it is escaped before it goes
            // into the error line.
            return ErrorText::escaped(name.empty() ? "a process" : name) + " (process " + pid + ")";
        }
    }
    return "another process";
}

}  // namespace

void FileLock::giveUpWaits() {
    waitsGivenUp = true;
}

std::optional<FileLock> FileLock::acquire(const std::string& lockPath, std::string* error,
                                          FileOperations& operations,
                                          std::chrono::milliseconds longest) {
    const int fd = operations.openLock(lockPath);
    if (fd < 0) {
        if (error) {
            // errno is taken at once, before building the message can change it.
            const int failure = errno;
            *error =
                "opening lock file " + ErrorText::quoted(lockPath) + ": " + std::strerror(failure);
        }
        return std::nullopt;
    }
    // The deadline is on the steady clock, so setting the wall clock neither shortens nor
    // lengthens the wait.
    const auto deadline = std::chrono::steady_clock::now() + longest;
    while (operations.lock(fd) != 0) {
        const int failure = errno;
        // An interrupted try is retried at once, with no sleep.
        if (failure == EINTR) {
            continue;
        }
        const bool held = failure == EWOULDBLOCK || failure == EAGAIN;
        // Any failure other than a held lock ends the wait at once, and so does a given-up flag or
        // a passed deadline.
        if (held && !waitsGivenUp && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kTryAgain);
            continue;
        }
        if (error) {
            *error =
                held ? ErrorText::quoted(lockPath) + " is locked by " + holderOf(fd) +
                           (waitsGivenUp ? ", and the program ends"
                                         : ", who held it for " +
                                               std::to_string(longest.count() / 1000) + " seconds")
                     : "locking " + ErrorText::quoted(lockPath) + ": " + std::strerror(failure);
        }
        // Every failure after the open closes the descriptor, so a failed acquire keeps none open.
        operations.close(fd);
        return std::nullopt;
    }
    return FileLock(fd, &operations);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), operations_(other.operations_) {
    // The moved-from object gets -1, so its destructor closes nothing.
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The lock this object held is released before it takes over the other's descriptor.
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
