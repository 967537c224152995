/*
 * Wraps an inner bridge made by start and hands it a handler that only queues requests. A single
 * scheduled run-loop pass later passes each queued request, in order, to the program's handler.
 */
#include "accessibility/DeferredAccessibilityBridge.h"

#include <utility>

#include "foundation/NSRunLoop.h"

DeferredAccessibilityBridge::DeferredAccessibilityBridge(ActionHandler actions)
    : actions_(std::move(actions)) {}

bool DeferredAccessibilityBridge::start(const Start& start) {
    inner_ = start([this](const AccessibleRequest& request) { queue(request); });
    return inner_ != nullptr;
}

void DeferredAccessibilityBridge::update(const AccessibleNode& root) {
    if (inner_) {
        inner_->update(root);
    }
}

void DeferredAccessibilityBridge::queue(const AccessibleRequest& request) {
    queued_.push_back(request);
    // One scheduled pass serves every request queued before it runs.
    if (!work_.isScheduled()) {
        work_ = NSRunLoop::mainRunLoop().scheduleOwnedAfter(0, [this] { runQueued(); });
    }
}

void DeferredAccessibilityBridge::runQueued() {
    // The queue is swapped out before the loop, so a request queued by an action goes into the
    // fresh vector instead of the one being iterated.
    const std::vector<AccessibleRequest> requests = std::exchange(queued_, {});
    for (const AccessibleRequest& request : requests) {
        actions_(request);
    }
}
