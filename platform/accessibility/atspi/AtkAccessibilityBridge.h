#pragma once

#include <atk/atk.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "accessibility/AccessibilityBridge.h"

// The bridge through ATK and its AT-SPI adaptor: the adaptor speaks the bus's protocol for
// any ATK tree, so the program keeps only the tree of AtkObjects (AtkAccessibleObject), one
// per id, and the application's root that ATK's utility class hands the adaptor. It lives in
// a module of its own, which the program loads only when a bus runs; its actions are called
// from the bus's call.
class AtkAccessibilityBridge final : public AccessibilityBridge {
public:
    AtkAccessibilityBridge(const AccessibleNode& root, ActionHandler actions);
    ~AtkAccessibilityBridge() override;
    AtkAccessibilityBridge(const AtkAccessibilityBridge&) = delete;
    AtkAccessibilityBridge& operator=(const AtkAccessibilityBridge&) = delete;

    // Whether a bridge runs in the process; ATK knows one root.
    static bool isRunning();
    // Joins the bus; false, with the reason, when the adaptor could not.
    bool join(std::string& whyNot);
    void update(const AccessibleNode& root) override;

private:
    // The node's object, made and given its node and children (depth first).
    AtkObject* mirror(const AccessibleNode& node, std::vector<std::string>& seen);
    // Calls work with each window of the application (the root's children).
    void forEachWindow(const std::function<void(AtkObject*)>& work) const;
    ActionHandler actions_;
    AccessibleNode shown_;
    // Each object held once, by id.
    std::unordered_map<std::string, AtkObject*> objects_;
    AtkObject* root_ = nullptr;
    bool joined_ = false;
};
