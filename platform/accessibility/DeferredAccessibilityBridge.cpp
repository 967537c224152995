#include "accessibility/DeferredAccessibilityBridge.h"

#include <utility>

#include "foundation/NSRunLoop.h"

DeferredAccessibilityBridge::DeferredAccessibilityBridge(ActionHandler actions)
    : actions_(std::move(actions)) {}

bool DeferredAccessibilityBridge::start(const Start& start) {
    inner_ = start([this](const std::string& id) { queue(id); });
    return inner_ != nullptr;
}

void DeferredAccessibilityBridge::update(const AccessibleNode& root) {
    if (inner_) {
        inner_->update(root);
    }
}

void DeferredAccessibilityBridge::queue(const std::string& id) {
    queued_.push_back(id);
    if (!work_.isScheduled()) {
        work_ = NSRunLoop::mainRunLoop().scheduleOwnedAfter(0, [this] { runQueued(); });
    }
}

void DeferredAccessibilityBridge::runQueued() {
    const std::vector<std::string> ids = std::exchange(queued_, {});
    for (const std::string& id : ids) {
        actions_(id);
    }
}
