#pragma once

#include <functional>
#include <memory>
#include <string>

#include "accessibility/AccessibleNode.h"
#include "accessibility/AccessibleRequest.h"

// The program's tree of accessible objects on the desktop's accessibility bus. The program
// hands it a tree whenever what is on screen may have changed; the bridge keeps one object
// per id, tells the bus what changed (names, states, children added and removed, an entry's
// text and caret) and hands what was asked of the objects (their actions, an entry's edits)
// back by id, on the run loop, after the bus's call has been answered.
//
// The bus is reached through the default GLib main context, which the program serves from
// its own loop (GLibContextPump); nothing here runs a thread.
class AccessibilityBridge {
public:
    using ActionHandler = std::function<void(const AccessibleRequest& request)>;

    virtual ~AccessibilityBridge() = default;

    // Starts the bridge with the tree's root (the application), or none, with the reason in
    // whyNot, when the bus cannot be joined. Only one bridge may run in a process.
    static std::unique_ptr<AccessibilityBridge> start(const AccessibleNode& root,
                                                      ActionHandler actions, std::string& whyNot);

    // Shows the tree as it is now; an unchanged tree costs a comparison.
    virtual void update(const AccessibleNode& root) = 0;
};
