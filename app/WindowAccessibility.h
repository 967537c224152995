#pragma once

#include <memory>
#include <optional>

#include "accessibility/AccessibilityBridge.h"
#include "ibustyping/GLibContextPump.h"
#include "program/accessibility/KeySpokenName.h"
#include "program/accessibility/KeyboardAccessibleTree.h"
#include "window/WindowHost.h"

class HostSession;

// The window's keyboard on the desktop's accessibility bus, where one runs: the tree of
// accessible objects and its bridge, and the GLib main context that the bus delivers
// through (the input method's, when it has one). Where no bus runs, nothing is made and
// nothing is paid for.
class WindowAccessibility {
public:
    // The session and the host outlive it; the input method's pump, when given, too.
    WindowAccessibility(HostSession& session, const WindowHost& host, KeySpokenName names,
                        GLibContextPump* inputMethodPump);

    // What the window's frame loop waits on for the GLib main context; none where neither
    // the bus nor the input method needs it. The bridge joins the bus at the first wait,
    // once the window's first picture is on screen, so that naming the keys does not hold
    // the picture back; before each wait it shows what is on screen, after whatever the last
    // round changed.
    WindowHost::WaitSource waitSource();
    // The keyboard leaves the bus.
    void leave() { bridge_.reset(); }

private:
    std::optional<GLibContextPump> ownPump_;
    GLibContextPump* pump_ = nullptr;
    std::optional<KeyboardAccessibleTree> tree_;
    std::unique_ptr<AccessibilityBridge> bridge_;
    bool joined_ = false;
};
