#include "foundation/NSRunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "foundation/VirtualClock.h"

namespace {

std::unique_ptr<NSRunLoop>& mainRunLoopStorage() {
    static std::unique_ptr<NSRunLoop> runLoop;
    return runLoop;
}

// Ids are unique across run loops: an object that outlives a replaced run loop may
// cancel its old work without touching work of the new one.
std::uint64_t nextIdentifier() {
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace

NSRunLoop::NSRunLoop(std::unique_ptr<RunLoopClock> clock)
    : identifier_(nextIdentifier()),
      self_(this, [](NSRunLoop*) {}),
      clock_(clock ? std::move(clock) : std::make_unique<VirtualClock>()),
      frameNanoseconds_(NSTimeIntervalToNanoseconds(1.0 / 60)) {}

NSRunLoop::~NSRunLoop() {
    // From here on every handle sees the loop gone. The work and observers are dropped
    // while the loop is still whole, so that what their captures' destructors do (cancel
    // work by id, say) meets empty tables rather than tables half destroyed.
    self_.reset();
    decltype(queue_) queue;
    queue.swap(queue_);
    scheduledTimes_.clear();
    queue.clear();
    decltype(observers_) observers;
    observers.swap(observers_);
    observers.clear();
}

NSRunLoop& NSRunLoop::mainRunLoop() {
    auto& runLoop = mainRunLoopStorage();
    if (!runLoop) {
        runLoop = std::make_unique<NSRunLoop>(nullptr);
    }
    return *runLoop;
}

void NSRunLoop::resetMainRunLoop(std::unique_ptr<RunLoopClock> clock) {
    // The old loop's work may hold the last references to objects whose destructors
    // schedule or cancel work; let them see the old loop while it goes.
    auto old = std::move(mainRunLoopStorage());
    mainRunLoopStorage() = std::make_unique<NSRunLoop>(std::move(clock));
    old.reset();
}

NSRunLoop::WorkID NSRunLoop::scheduleAt(std::int64_t nanoseconds, Work work) {
    const WorkID id = nextIdentifier();
    queue_.emplace(std::make_pair(nanoseconds, id), std::move(work));
    scheduledTimes_.emplace(id, nanoseconds);
    return id;
}

NSRunLoop::WorkID NSRunLoop::scheduleAfter(NSTimeInterval delay, Work work) {
    return scheduleAt(
        NSAddNanoseconds(nowNanoseconds(), NSTimeIntervalToNanoseconds(std::max(0.0, delay))),
        std::move(work));
}

ScheduledWork NSRunLoop::scheduleOwnedAt(std::int64_t nanoseconds, Work work) {
    return ScheduledWork(self_, scheduleAt(nanoseconds, std::move(work)));
}

ScheduledWork NSRunLoop::scheduleOwnedAfter(NSTimeInterval delay, Work work) {
    return ScheduledWork(self_, scheduleAfter(delay, std::move(work)));
}

void NSRunLoop::cancel(WorkID id) {
    const auto found = scheduledTimes_.find(id);
    if (found == scheduledTimes_.end()) {
        return;
    }
    // Moving the work out first lets its captures die after the queue is consistent.
    auto node = queue_.extract(std::make_pair(found->second, id));
    scheduledTimes_.erase(found);
}

bool NSRunLoop::isScheduled(WorkID id) const {
    return scheduledTimes_.count(id) != 0;
}

std::optional<std::int64_t> NSRunLoop::nextWorkNanoseconds() const {
    if (queue_.empty()) {
        return std::nullopt;
    }
    return queue_.begin()->first.first;
}

NSRunLoop::ObserverID NSRunLoop::addObserver(RunLoopStage stage, StageObserver observer,
                                             FrameDemand demand) {
    const ObserverID id = nextIdentifier();
    observers_.push_back(
        {id, stage, std::make_shared<StageObserver>(std::move(observer)), std::move(demand)});
    return id;
}

RunLoopObservation NSRunLoop::addOwnedObserver(RunLoopStage stage, StageObserver observer,
                                               FrameDemand demand) {
    return RunLoopObservation(self_, addObserver(stage, std::move(observer), std::move(demand)));
}

bool NSRunLoop::wantsFrames() const {
    return std::any_of(observers_.begin(), observers_.end(), [](const Observer& observer) {
        return observer.demand && observer.demand();
    });
}

void NSRunLoop::removeObserver(ObserverID id) {
    std::erase_if(observers_, [id](const Observer& observer) { return observer.id == id; });
}

void NSRunLoop::setFramesPerSecond(double framesPerSecond) {
    if (!(framesPerSecond > 0) || framesPerSecond == framesPerSecond_) {
        return;
    }
    // Frames keep their rhythm from the last frame on.
    frameIndexOrigin_ = frameTime(lastFrameIndex_);
    lastFrameIndex_ = 0;
    framesPerSecond_ = framesPerSecond;
    frameNanoseconds_ = NSTimeIntervalToNanoseconds(1.0 / framesPerSecond);
}

std::int64_t NSRunLoop::frameTime(std::int64_t index) const {
    return frameIndexOrigin_ + static_cast<std::int64_t>(std::llround(static_cast<double>(index) *
                                                                      1e9 / framesPerSecond_));
}

void NSRunLoop::advance(NSTimeInterval seconds) {
    advanceTo(
        NSAddNanoseconds(nowNanoseconds(), NSTimeIntervalToNanoseconds(std::max(0.0, seconds))));
}

void NSRunLoop::advanceTo(std::int64_t target) {
    auto* virtualClock = dynamic_cast<VirtualClock*>(clock_.get());
    if (!virtualClock) {
        throw std::logic_error("NSRunLoop::advance needs a virtual clock");
    }
    if (advancing_) {
        throw std::logic_error("NSRunLoop::advance called from work that the run loop runs");
    }
    advancing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    for (;;) {
        const std::int64_t nextWork =
            queue_.empty() ? std::numeric_limits<std::int64_t>::max() : queue_.begin()->first.first;
        const std::int64_t nextFrame = frameTime(lastFrameIndex_ + 1);
        const std::int64_t next = std::min(nextWork, nextFrame);
        if (next > target) {
            break;
        }
        virtualClock->setNowNanoseconds(std::max(next, nowNanoseconds()));
        if (nextWork <= nextFrame) {
            runWorkAt(nowNanoseconds());
            runStage(RunLoopStage::Layout, {currentTime(), frameDuration()});
        } else {
            ++lastFrameIndex_;
            runFrameStages(nowNanoseconds());
        }
    }
    virtualClock->setNowNanoseconds(std::max(target, nowNanoseconds()));
    runWorkAt(nowNanoseconds());
    runStage(RunLoopStage::Layout, {currentTime(), frameDuration()});
}

void NSRunLoop::runDueWork() {
    runWorkAt(nowNanoseconds());
    runStage(RunLoopStage::Layout, {currentTime(), frameDuration()});
}

void NSRunLoop::runFrame() {
    runWorkAt(nowNanoseconds());
    runFrameStages(nowNanoseconds());
}

void NSRunLoop::runWorkAt(std::int64_t now) {
    // Work scheduled while this runs for a moment not after now runs in this same turn.
    while (!queue_.empty() && queue_.begin()->first.first <= now) {
        auto node = queue_.extract(queue_.begin());
        scheduledTimes_.erase(node.key().second);
        node.mapped()();
    }
}

void NSRunLoop::runFrameStages(std::int64_t timestamp) {
    const RunLoopFrame frame{NanosecondsToNSTimeInterval(timestamp), frameDuration()};
    for (RunLoopStage stage : {RunLoopStage::DisplayLinks, RunLoopStage::Animations,
                               RunLoopStage::Layout, RunLoopStage::Display}) {
        runStage(stage, frame);
    }
}

void NSRunLoop::runStage(RunLoopStage stage, const RunLoopFrame& frame) {
    // Observers may add or remove observers; call those present when the stage began
    // and still present when their turn comes.
    std::vector<std::pair<ObserverID, std::shared_ptr<StageObserver>>> callbacks;
    for (const Observer& observer : observers_) {
        if (observer.stage == stage) {
            callbacks.emplace_back(observer.id, observer.callback);
        }
    }
    for (const auto& [id, callback] : callbacks) {
        const bool present = std::any_of(observers_.begin(), observers_.end(),
                                         [id = id](const Observer& o) { return o.id == id; });
        if (present) {
            (*callback)(frame);
        }
    }
}
