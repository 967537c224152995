/*
 * Wraps each system file operation so that proceed() first decides, under one mutex, whether the
 * step fails with a stored errno, and may hold the calling thread on a condition variable until
 * the test releases it. Temporary files are tracked by descriptor, with their name and every byte
 * written to them, so that a successful rename of one records the bytes put in place.
 */
#include "FaultyFileOperations.h"

#include <cerrno>

void FaultyFileOperations::failAt(Step step, int error) {
    std::lock_guard lock(mutex_);
    // A second failAt for the same step replaces the earlier error, and the failure lasts for
    // every call until clear().
    failures_[step] = error;
}

void FaultyFileOperations::clear() {
    std::lock_guard lock(mutex_);
    failures_.clear();
}

void FaultyFileOperations::holdAt(Step step) {
    std::lock_guard lock(mutex_);
    // Resetting both flags makes a new hold wait for its own release, instead of passing straight
    // through on the flags left by the last hold.
    holdAt_ = step;
    held_ = false;
    released_ = false;
}

void FaultyFileOperations::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    // Woken by proceed's notify once a call reaches the held step. The predicate also returns at
    // once if the call was held before this wait began.
    changed_.wait(lock, [this] { return held_; });
}

void FaultyFileOperations::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<std::string> FaultyFileOperations::renamed() const {
    std::lock_guard lock(mutex_);
    return renamed_;
}

// The hold is cleared before waiting, so only the first call of the step stops and later calls
// pass. The wait frees the mutex so that release() can set released_. Failures are looked up after
// the hold, so a held step can still fail once released.
bool FaultyFileOperations::proceed(Step step) {
    std::unique_lock lock(mutex_);
    if (holdAt_ == step) {
        holdAt_.reset();
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    const auto failure = failures_.find(step);
    if (failure == failures_.end()) {
        return true;
    }
    // Callers read errno just as they would after a real call that returned -1.
    errno = failure->second;
    return false;
}

int FaultyFileOperations::openForReading(const std::string& path) {
    if (!proceed(Step::OpenForReading)) {
        return -1;
    }
    return FileOperations::openForReading(path);
}

ssize_t FaultyFileOperations::read(int fd, void* bytes, std::size_t count) {
    if (!proceed(Step::Read)) {
        return -1;
    }
    return FileOperations::read(fd, bytes, count);
}

int FaultyFileOperations::createTemporary(std::string& pattern) {
    if (!proceed(Step::Open)) {
        return -1;
    }
    const int fd = FileOperations::createTemporary(pattern);
    std::lock_guard lock(mutex_);
    // A descriptor number that is reused starts again with no bytes recorded.
    written_[fd].clear();
    names_[fd] = pattern;
    return fd;
}

ssize_t FaultyFileOperations::write(int fd, const void* bytes, std::size_t count) {
    if (!proceed(Step::Write)) {
        return -1;
    }
    const ssize_t done = FileOperations::write(fd, bytes, count);
    // Only bytes the real write accepted are kept, so a short write records its short count.
    if (done > 0) {
        std::lock_guard lock(mutex_);
        written_[fd].append(static_cast<const char*>(bytes), static_cast<std::size_t>(done));
    }
    return done;
}

int FaultyFileOperations::sync(int fd) {
    if (!proceed(Step::Sync)) {
        return -1;
    }
    return FileOperations::sync(fd);
}

int FaultyFileOperations::rename(const std::string& from, const std::string& to) {
    if (!proceed(Step::Rename)) {
        return -1;
    }
    const int result = FileOperations::rename(from, to);
    std::lock_guard lock(mutex_);
    // Matching by name instead of descriptor still finds the bytes after the file was closed. Only
    // a rename that succeeded records anything.
    for (const auto& [fd, name] : names_) {
        if (result == 0 && name == from) {
            renamed_.push_back(written_[fd]);
        }
    }
    return result;
}

int FaultyFileOperations::syncFolder(const std::string& folder) {
    if (!proceed(Step::SyncFolder)) {
        return -1;
    }
    return FileOperations::syncFolder(folder);
}

int FaultyFileOperations::lock(int fd) {
    if (!proceed(Step::Lock)) {
        return -1;
    }
    return FileOperations::lock(fd);
}
