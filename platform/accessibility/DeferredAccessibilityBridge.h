#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accessibility/AccessibilityBridge.h"
#include "foundation/ScheduledWork.h"

// A bridge whose actions run on the run loop after the bus's call that asked for them has
// been answered, as a tap would, and not inside the call: a key's action may change the very
// tree that the call is reading.
class DeferredAccessibilityBridge final : public AccessibilityBridge {
public:
    // The inner bridge is made by start, given the deferring handler.
    using Start = std::function<std::unique_ptr<AccessibilityBridge>(ActionHandler deferred)>;

    explicit DeferredAccessibilityBridge(ActionHandler actions);
    // Starts the inner bridge; false when it could not start.
    bool start(const Start& start);

    void update(const AccessibleNode& root) override;

private:
    void queue(const AccessibleRequest& request);
    void runQueued();

    ActionHandler actions_;
    std::vector<AccessibleRequest> queued_;
    ScheduledWork work_;
    // Goes first, so that no action is queued while the rest goes.
    std::unique_ptr<AccessibilityBridge> inner_;
};
