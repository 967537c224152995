#pragma once

#include <poll.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "window/WindowHost.h"

// A wait source for the frame loop's tests: a pipe that the test writes bytes into, and an
// optional wake after some milliseconds. The host's loop ends with status 1 once the
// source has read a byte, or has been woken by its own timeout `roundsToQuit` times; every
// round is checked to run on the thread that made the source, and to pair prepare with
// dispatch.
class PipeWaitSource {
public:
    PipeWaitSource() { pipeOpen_ = ::pipe(ends_) == 0; }
    ~PipeWaitSource() {
        if (pipeOpen_) {
            ::close(ends_[0]);
            ::close(ends_[1]);
        }
    }
    PipeWaitSource(const PipeWaitSource&) = delete;
    PipeWaitSource& operator=(const PipeWaitSource&) = delete;

    bool isOpen() const { return pipeOpen_; }
    void writeByte() { wrote_ += ::write(ends_[1], "x", 1) == 1 ? 1 : 0; }

    WindowHost::WaitSource source(WindowHost& host, int timeout = -1, int roundsToQuit = 0) {
        return {[this, timeout](std::vector<pollfd>& descriptors) {
                    ++prepared_;
                    sameThread_ = sameThread_ && std::this_thread::get_id() == thread_;
                    descriptors.push_back({ends_[0], POLLIN, 0});
                    return timeout;
                },
                [this, &host, roundsToQuit](const std::vector<pollfd>& descriptors) {
                    ++dispatched_;
                    sameThread_ = sameThread_ && std::this_thread::get_id() == thread_;
                    if (descriptors.size() == 1 && (descriptors[0].revents & POLLIN) != 0) {
                        char byte = 0;
                        read_ += ::read(ends_[0], &byte, 1) == 1 ? 1 : 0;
                        host.quit(1);
                    } else if (roundsToQuit > 0 && ++emptyRounds_ == roundsToQuit) {
                        host.quit(1);
                    }
                }};
    }

    int bytesRead() const { return read_; }
    int bytesWritten() const { return wrote_; }
    bool pairedOnOneThread() const { return sameThread_ && prepared_ == dispatched_; }

private:
    int ends_[2] = {-1, -1};
    bool pipeOpen_ = false;
    int wrote_ = 0;
    int read_ = 0;
    int prepared_ = 0;
    int dispatched_ = 0;
    int emptyRounds_ = 0;
    bool sameThread_ = true;
    std::thread::id thread_ = std::this_thread::get_id();
};
