#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A named pipe put in a file's place, for the tests of readers that must not wait on one:
// a reader that waits for a writer would hang the test, so after a few seconds the pipe
// gets a writer, and the test learns that the reader waited.
class UnblockedPipe {
public:
    explicit UnblockedPipe(std::string path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }

    bool made() const { return made_; }

    // Runs the read, and answers whether it returned without waiting for a writer.
    template <typename Read>
    bool returnsAtOnce(Read read) {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool rescued = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!done.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) {
                rescued = true;
                const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    ::close(writer);
                }
            }
        });
        read();
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
        return !rescued;
    }

private:
    std::string path_;
    bool made_ = false;
};
