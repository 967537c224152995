/*
 * Builds the keyboard's accessibility tree only when an accessibility bus is present, and serves
 * it through a GLib pump: the input method's pump when given, or one of its own. The bridge to
 * screen readers starts on the first prepare of the frame loop, and each later prepare updates it
 * before the pump's own prepare.
 */
#include "WindowAccessibility.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "accessibility/AccessibilityBusPresence.h"

WindowAccessibility::WindowAccessibility(HostSession& session, const WindowHost& host,
                                         KeySpokenName names, GLibContextPump* inputMethodPump)
    : pump_(inputMethodPump) {
    if (!AccessibilityBusPresence::present()) {
        return;
    }
    // Reusing the input method's pump lets one GLib context serve both; otherwise a pump owned
    // here is made.
    if (pump_ == nullptr) {
        pump_ = &ownPump_.emplace();
    }
    tree_.emplace(session, std::move(names), [&host] {
        return KeyboardAccessibleTree::WindowPlacement{.origin = host.screenOrigin(),
                                                       .scale = host.drawingScale(),
                                                       .hidden = host.isHidden(),
                                                       .active = host.isActive()};
    });
}

WindowHost::WaitSource WindowAccessibility::waitSource() {
    // With no bus the constructor left pump_ null, so the frame loop gets no source.
    if (pump_ == nullptr) {
        return {};
    }
    return {
        [this](std::vector<pollfd>& descriptors) {
            // joined_ makes the bridge start be tried once; a failed start is reported once and
            // not tried again.
            if (tree_ && !joined_) {
                joined_ = true;
                std::string whyNot;
                bridge_ = AccessibilityBridge::start(
                    tree_->tree(),
                    [this](const AccessibleRequest& request) { tree_->perform(request); }, whyNot);
                if (!bridge_) {
                    std::cerr << "glyphboard: screen readers cannot read the keyboard: " << whyNot
                              << "\n";
                }
            }
            if (bridge_) {
                bridge_->update(tree_->tree());
            }
            return pump_->prepare(descriptors);
        },
        [this](const std::vector<pollfd>& descriptors) { pump_->dispatch(descriptors); }};
}
