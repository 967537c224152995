#pragma once

#include <cstdint>
#include <memory>

class NSRunLoop;

// Work on a run loop that belongs to whoever holds this handle: destroying the handle, or
// giving it other work, cancels the work unless it has run. A member handle therefore dies
// with its owner, and the work's closure may capture the owner without outliving it.
//
// The handle holds its run loop weakly. Once that loop is gone (the main run loop replaced,
// say) the handle is inert: cancelling is a no-op and never reaches the loop that went, nor
// work of another loop.
//
// NSTimer is built on this handle: each of its firings is a ScheduledWork that the timer
// holds. Whoever holds a timer holds it in an OwnedTimer, which is to a timer what this
// handle is to one piece of work: it invalidates the timer when it goes or is given another.
class ScheduledWork {
public:
    ScheduledWork() = default;
    ~ScheduledWork();
    ScheduledWork(ScheduledWork&& other) noexcept;
    ScheduledWork& operator=(ScheduledWork&& other) noexcept;
    ScheduledWork(const ScheduledWork&) = delete;
    ScheduledWork& operator=(const ScheduledWork&) = delete;

    // Drops the work if it still waits, and lets go of it either way.
    void cancel();
    // Whether the work still waits for its time; false while it runs, once it has run, and
    // once its run loop has gone.
    bool isScheduled() const;
    // Whether the work's run loop is still the process's main run loop.
    bool isOnMainRunLoop() const;

private:
    friend class NSRunLoop;
    ScheduledWork(std::weak_ptr<NSRunLoop> runLoop, std::uint64_t id)
        : runLoop_(std::move(runLoop)), id_(id) {}

    std::weak_ptr<NSRunLoop> runLoop_;
    std::uint64_t id_ = 0;
};
