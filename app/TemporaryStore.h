#pragma once

#include <string>

// A fresh store folder for one headless run, removed with everything in it at exit, or when
// a signal ends the run (removeForSignal, from the signal watcher's thread).
class TemporaryStore {
public:
    TemporaryStore();
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    // False when no folder could be made.
    bool isValid() const { return valid_; }
    const std::string& storePath() const { return storePath_; }

    // Removes the folder of the temporary store that exists, if any; safe on any thread.
    static void removeForSignal();

private:
    bool valid_ = false;
    std::string storePath_;
};
