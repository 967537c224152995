#pragma once

#include <cstdint>
#include <memory>

class NSRunLoop;

// A frame-stage observer of a run loop that belongs to whoever holds this handle:
// destroying the handle, or giving it another observer, removes the observer. A member
// handle dies with its owner, so the observer may capture the owner.
//
// The handle holds its run loop weakly; once the loop is gone it is inert and never
// reaches the loop that went, nor an observer of another loop.
class RunLoopObservation {
public:
    RunLoopObservation() = default;
    ~RunLoopObservation();
    RunLoopObservation(RunLoopObservation&& other) noexcept;
    RunLoopObservation& operator=(RunLoopObservation&& other) noexcept;
    RunLoopObservation(const RunLoopObservation&) = delete;
    RunLoopObservation& operator=(const RunLoopObservation&) = delete;

    // Removes the observer if its run loop is still there, and lets go of it either way.
    void remove();
    // Whether the handle holds an observer of a run loop that is still there.
    bool isObserving() const;
    // Whether the observer's run loop is still the process's main run loop.
    bool isOnMainRunLoop() const;

private:
    friend class NSRunLoop;
    RunLoopObservation(std::weak_ptr<NSRunLoop> runLoop, std::uint64_t id)
        : runLoop_(std::move(runLoop)), id_(id) {}

    std::weak_ptr<NSRunLoop> runLoop_;
    std::uint64_t id_ = 0;
};
