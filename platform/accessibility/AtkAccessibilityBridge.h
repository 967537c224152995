#pragma once

#include <atk/atk.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "accessibility/AccessibilityBridge.h"
#include "foundation/ScheduledWork.h"

// The bridge through ATK and its AT-SPI adaptor: the adaptor speaks the bus's protocol for
// any ATK tree, so the program keeps only the tree of AtkObjects (AtkAccessibleObject), one
// per id, and the application's root that ATK's utility class hands the adaptor.
class AtkAccessibilityBridge final : public AccessibilityBridge {
public:
    AtkAccessibilityBridge(const AccessibleNode& root, ActionHandler actions);
    ~AtkAccessibilityBridge() override;
    AtkAccessibilityBridge(const AtkAccessibilityBridge&) = delete;
    AtkAccessibilityBridge& operator=(const AtkAccessibilityBridge&) = delete;

    // Joins the bus; false, with the reason, when the adaptor could not.
    bool join(std::string& whyNot);
    void update(const AccessibleNode& root) override;

private:
    // The node's object, made and given its node and children (depth first).
    AtkObject* mirror(const AccessibleNode& node, std::vector<std::string>& seen);
    // Queues the action of the object with the id; the queue runs on the run loop.
    void queueAction(const std::string& id);
    void runActions();

    ActionHandler actions_;
    AccessibleNode shown_;
    // Each object held once, by id.
    std::unordered_map<std::string, AtkObject*> objects_;
    AtkObject* root_ = nullptr;
    std::vector<std::string> pendingActions_;
    ScheduledWork actionWork_;
    bool joined_ = false;
};
