#include "quartzcore/CADisplayLink.h"

CADisplayLink::CADisplayLink(Block block) : block_(std::move(block)) {}

// An added link is kept alive by its run loop's observer, so a link being destroyed is
// either not added or leaving with its run loop.
CADisplayLink::~CADisplayLink() = default;

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithBlock(Block block) {
    return std::make_shared<CADisplayLink>(std::move(block));
}

void CADisplayLink::addToRunLoopForMode(NSRunLoop& runLoop, const std::string& /*mode*/) {
    // The keyboard runs in one run-loop mode at a time and every mode it uses is part of
    // the common modes, so the mode does not change when a link fires.
    if (!valid_ || observation_.isObserving()) {
        return;
    }
    duration_ = runLoop.frameDuration();
    // The run loop keeps an added link alive, as on the platform, until it is invalidated
    // or the run loop itself goes away.
    auto strongLink = std::static_pointer_cast<CADisplayLink>(shared_from_this());
    // A paused link wants no frames, so an idle window may sleep while it waits.
    CADisplayLink* link = this;
    observation_ = runLoop.addOwnedObserver(
        RunLoopStage::DisplayLinks, [strongLink](const RunLoopFrame& f) { strongLink->frame(f); },
        [link] { return link->valid_ && !link->paused_; });
}

void CADisplayLink::frame(const RunLoopFrame& frame) {
    duration_ = frame.duration;
    timestamp_ = frame.timestamp;
    if (paused_ || !valid_ || !block_) {
        return;
    }
    // The block may invalidate this link; keep the block alive while it runs.
    Block block = block_;
    block(*this);
}

void CADisplayLink::invalidate() {
    if (!valid_) {
        return;
    }
    valid_ = false;
    block_ = nullptr;
    // Removing the observer drops the run loop's reference, which may be the last one;
    // keep the link while it goes.
    const auto keep = weak_from_this().lock();
    observation_.remove();
}
