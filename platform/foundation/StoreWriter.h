#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/StoreFile.h"

// The process's one writer of stores: it saves the snapshots of changes that the stores'
// synchronize() hands over, in the order they came, on a thread of its own, so that the
// thread that synchronizes never waits for the disk. Snapshots that pile up while it
// writes are taken together, each store's in order, and saved with one write.
//
// The thread starts with the first snapshot and ends as soon as there is nothing left to
// write, so a process that is not writing has no thread of the store's. A process that
// forks first waits for the writes under way and the thread's end: a child never starts
// with a copy of a lock or a file half written by a thread it does not have.
class StoreWriter {
public:
    static StoreWriter& shared();

    void submit(std::shared_ptr<StoreFile> file, StoreChanges changes);
    // Waits until every snapshot handed over so far is written (or has failed) and the
    // thread has ended. Any thread may call it.
    void flush();
    // Waits as flush() does and then drops every snapshot handed over later, for good: the
    // process is ending, and nothing may be written after its last work (such as the
    // removal of a temporary store's folder, which a later write would make again).
    void close();

    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

private:
    struct Snapshot {
        std::shared_ptr<StoreFile> file;
        StoreChanges changes;
    };

    StoreWriter() = default;
    void run();
    void joinEndedThread();
    static void beforeFork();
    static void afterFork();

    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Snapshot> queue_;
    bool writing_ = false;
    bool closed_ = false;
    std::thread thread_;
};
