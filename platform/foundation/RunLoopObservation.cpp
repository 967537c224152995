/*
 * Implements the handle's ownership of one observer: an id of zero means none. A move passes the
 * id on and leaves zero behind, so the moved-from handle removes nothing when it dies.
 */
#include "foundation/RunLoopObservation.h"

#include <utility>

#include "foundation/NSRunLoop.h"

RunLoopObservation::~RunLoopObservation() {
    remove();
}

RunLoopObservation::RunLoopObservation(RunLoopObservation&& other) noexcept
    : runLoop_(std::move(other.runLoop_)), id_(std::exchange(other.id_, 0)) {}

RunLoopObservation& RunLoopObservation::operator=(RunLoopObservation&& other) noexcept {
    if (this != &other) {
        remove();
        runLoop_ = std::move(other.runLoop_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void RunLoopObservation::remove() {
    // Both fields are cleared before the call, so a second remove, or the destructor after one,
    // does nothing.
    const std::uint64_t id = std::exchange(id_, 0);
    const std::shared_ptr<NSRunLoop> runLoop = std::exchange(runLoop_, {}).lock();
    if (id != 0 && runLoop) {
        runLoop->removeObserver(id);
    }
}

bool RunLoopObservation::isObserving() const {
    return id_ != 0 && !runLoop_.expired();
}

bool RunLoopObservation::isOnMainRunLoop() const {
    const std::shared_ptr<NSRunLoop> runLoop = runLoop_.lock();
    return runLoop && runLoop.get() == &NSRunLoop::mainRunLoop();
}
