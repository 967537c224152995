#include "foundation/StoreWriter.h"

#include <pthread.h>

#include <system_error>
#include <vector>

StoreWriter& StoreWriter::shared() {
    // Never destroyed: stores that are themselves destroyed at exit still flush through it.
    static StoreWriter* const writer = [] {
        auto* created = new StoreWriter();
        ::pthread_atfork(&StoreWriter::beforeFork, &StoreWriter::afterFork,
                         &StoreWriter::afterFork);
        return created;
    }();
    return *writer;
}

void StoreWriter::beforeFork() {
    StoreWriter& writer = shared();
    std::unique_lock lock(writer.mutex_);
    writer.idle_.wait(lock, [&writer] { return !writer.writing_; });
    writer.joinEndedThread();
    // Held across the fork, so that no snapshot can start a thread before the copy.
    lock.release();
}

void StoreWriter::afterFork() {
    shared().mutex_.unlock();
}

void StoreWriter::submit(std::shared_ptr<StoreFile> file, StoreChanges changes) {
    std::unique_lock lock(mutex_);
    if (closed_) {
        return;
    }
    queue_.push_back({std::move(file), std::move(changes)});
    if (writing_) {
        return;
    }
    joinEndedThread();
    writing_ = true;
    try {
        thread_ = std::thread(&StoreWriter::run, this);
    } catch (const std::system_error&) {
        // No thread to be had: the write is done here and now, as it would be without one.
        lock.unlock();
        run();
    }
}

void StoreWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !writing_; });
    joinEndedThread();
}

void StoreWriter::close() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !writing_; });
    joinEndedThread();
    closed_ = true;
}

void StoreWriter::joinEndedThread() {
    // Called with the mutex held and nothing being written: the thread, if there was one,
    // has let go of the mutex for the last time and is only returning.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StoreWriter::run() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        // Snapshots of one store in a row become one write; a snapshot of another store
        // between them keeps its place, so that stores sharing a file keep their order.
        std::vector<Snapshot> writes;
        for (Snapshot& snapshot : queue_) {
            if (writes.empty() || writes.back().file != snapshot.file) {
                writes.push_back(std::move(snapshot));
                continue;
            }
            for (auto& [key, value] : snapshot.changes) {
                writes.back().changes.insert_or_assign(key, std::move(value));
            }
        }
        queue_.clear();
        lock.unlock();
        for (Snapshot& write : writes) {
            write.file->addChanges(std::move(write.changes));
            write.file->save();
        }
        writes.clear();
        lock.lock();
    }
    writing_ = false;
    idle_.notify_all();
}
