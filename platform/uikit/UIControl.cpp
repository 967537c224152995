#include "uikit/UIControl.h"

#include <algorithm>

namespace {

// Whether a weak reference refers to the same object as another, even after that object
// is gone: weak references are compared by the owner they were made from.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void UIControl::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned UIControl::state() const {
    unsigned flags = UIControlStateNormal;
    if (highlighted_) {
        flags |= UIControlStateHighlighted;
    }
    if (!enabled_) {
        flags |= UIControlStateDisabled;
    }
    if (selected_) {
        flags |= UIControlStateSelected;
    }
    return flags;
}

void UIControl::addTargetActionForControlEvents(const std::weak_ptr<NSObject>& target,
                                                NSObject::Selector action, unsigned events) {
    if (!action) {
        return;
    }
    addAction(
        target,
        [action = std::move(action)](const std::shared_ptr<void>& /*alive*/, UIControl* sender) {
            action(sender);
        },
        events);
}

void UIControl::addAction(std::weak_ptr<void> target, Invoker invoke, unsigned events) {
    if (events == 0) {
        return;
    }
    actions_.push_back({std::move(target), std::move(invoke), events});
}

void UIControl::removeTargetActionForControlEvents(const std::weak_ptr<void>& target,
                                                   unsigned events) {
    const bool everyTarget = sameOwner(target, std::weak_ptr<void>{});
    for (TargetAction& entry : actions_) {
        if (everyTarget || sameOwner(entry.target, target)) {
            entry.events &= ~events;
        }
    }
    std::erase_if(actions_, [](const TargetAction& entry) { return entry.events == 0; });
}

unsigned UIControl::allControlEvents() const {
    unsigned events = 0;
    for (const TargetAction& entry : actions_) {
        events |= entry.events;
    }
    return events;
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    // An action may add or remove actions, or release this control's last owner; work on
    // a copy and keep the control alive until every action has run.
    const auto keepAlive = weak_from_this().lock();
    const std::vector<TargetAction> actions = actions_;
    for (const TargetAction& entry : actions) {
        if ((entry.events & events) == 0) {
            continue;
        }
        if (const std::shared_ptr<void> target = entry.target.lock()) {
            entry.invoke(target, this);
        }
    }
}

bool UIControl::beginTrackingWithTouchWithEvent(UITouch* /*touch*/, UIEvent* /*event*/) {
    return true;
}

bool UIControl::continueTrackingWithTouchWithEvent(UITouch* /*touch*/, UIEvent* /*event*/) {
    return true;
}

void UIControl::endTrackingWithTouchWithEvent(UITouch* /*touch*/, UIEvent* /*event*/) {}

void UIControl::cancelTrackingWithEvent(UIEvent* /*event*/) {}

UIView* UIControl::hitTestWithEvent(CGPoint point, UIEvent* event) {
    if (!enabled_) {
        return nullptr;
    }
    return UIView::hitTestWithEvent(point, event);
}
