/*
 * Passes touches and editing commands up the responder chain, and keeps a single first responder
 * in one pointer shared by every responder. Each touch and editing method forwards to
 * nextResponder, and the editing methods answer false when the chain runs out.
 * becomeFirstResponder asks the current holder to resign before taking its place. The destructor
 * clears the pointer when its responder is destroyed.
 */
#include "uikit/UIResponder.h"

namespace {
// Returns a reference, so callers can read and replace the one first responder.
UIResponder*& firstResponder() {
    static UIResponder* responder = nullptr;
    return responder;
}
}  // namespace

void UIResponder::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) {
        next->touchesBeganWithEvent(touches, event);
    }
}

void UIResponder::touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) {
        next->touchesMovedWithEvent(touches, event);
    }
}

void UIResponder::touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) {
        next->touchesEndedWithEvent(touches, event);
    }
}

void UIResponder::touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) {
    if (UIResponder* next = nextResponder()) {
        next->touchesCancelledWithEvent(touches, event);
    }
}

bool UIResponder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // A holder that refuses to resign keeps its place, and this call fails. A responder that is
    // already first skips resigning and returns true.
    if (firstResponder() && firstResponder() != this && !firstResponder()->resignFirstResponder()) {
        return false;
    }
    firstResponder() = this;
    return true;
}

// Always reports success; a responder that is not first leaves the pointer untouched.
bool UIResponder::resignFirstResponder() {
    if (firstResponder() == this) {
        firstResponder() = nullptr;
    }
    return true;
}

bool UIResponder::isFirstResponder() const {
    return firstResponder() == this;
}

UIResponder* UIResponder::currentFirstResponder() {
    return firstResponder();
}

bool UIResponder::canPerformActionWithSender(const std::string& action, NSObject* sender) const {
    if (UIResponder* next = nextResponder()) {
        return next->canPerformActionWithSender(action, sender);
    }
    return false;
}

bool UIResponder::performEditingAction(const std::string& action, NSObject* sender) {
    if (UIResponder* next = nextResponder()) {
        return next->performEditingAction(action, sender);
    }
    return false;
}

UIResponder::~UIResponder() {
    if (firstResponder() == this) {
        firstResponder() = nullptr;
    }
}
