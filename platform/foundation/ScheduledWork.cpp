/*
 * Cancels run-loop work by id when the handle dies or is overwritten. Moves pass the id on and
 * leave 0, which every method reads as holding nothing, and each query locks the weak loop anew.
 */
#include "foundation/ScheduledWork.h"

#include <utility>

#include "foundation/NSRunLoop.h"

ScheduledWork::~ScheduledWork() {
    cancel();
}

ScheduledWork::ScheduledWork(ScheduledWork&& other) noexcept
    : runLoop_(std::move(other.runLoop_)), id_(std::exchange(other.id_, 0)) {}

ScheduledWork& ScheduledWork::operator=(ScheduledWork&& other) noexcept {
    if (this != &other) {
        cancel();
        runLoop_ = std::move(other.runLoop_);
        // Zeroing the source keeps its destructor from cancelling the work this handle now owns.
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ScheduledWork::cancel() {
    // Let go first: the work's captures die inside the run loop's cancel and may reach
    // this handle again.
    const std::uint64_t id = std::exchange(id_, 0);
    const std::shared_ptr<NSRunLoop> runLoop = std::exchange(runLoop_, {}).lock();
    if (id != 0 && runLoop) {
        runLoop->cancel(id);
    }
}

bool ScheduledWork::isScheduled() const {
    const std::shared_ptr<NSRunLoop> runLoop = runLoop_.lock();
    return id_ != 0 && runLoop && runLoop->isScheduled(id_);
}

bool ScheduledWork::isOnMainRunLoop() const {
    const std::shared_ptr<NSRunLoop> runLoop = runLoop_.lock();
    // Compares addresses, so a replaced main loop makes this false even while the old loop still
    // lives.
    return runLoop && runLoop.get() == &NSRunLoop::mainRunLoop();
}
