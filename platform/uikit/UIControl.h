#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/NSObject.h"
#include "uikit/UIView.h"

class UITouch;

// The look a control is in; the flags combine (a pressed selected key is
// UIControlStateSelected | UIControlStateHighlighted).
enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

// The occasions on which a control sends its actions; a registration names a set of them.
enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventAllTouchEvents = 0x0FFF,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

// A view that has states (enabled, selected, highlighted) and sends actions to targets when
// events happen to it. Targets are held weakly: a control never keeps its target alive, and
// an action whose target is gone is skipped.
class UIControl : public UIView {
public:
    UIControl() = default;
    explicit UIControl(CGRect frame) : UIView(frame) {}

    // States. Each setter redraws the control when the value changes.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The flags of the states the control is in now.
    unsigned state() const;

    // Target-action. The member function form, for targets written in C++; the function may
    // be one the target's class inherits.
    template <class T, class C>
    requires std::derived_from<T, C>
    void addTargetActionForControlEvents(const std::shared_ptr<T>& target,
                                         void (C::*action)(UIControl* sender), unsigned events) {
        if (!target || !action) {
            return;
        }
        addAction(
            target,
            [action](const std::shared_ptr<void>& alive, UIControl* sender) {
                C* object = static_cast<T*>(alive.get());
                (object->*action)(sender);
            },
            events);
    }
    // The selector form, for what a stored view hierarchy connects by name: the selector
    // comes from the target's methodForSelector and is called only while the target lives.
    void addTargetActionForControlEvents(const std::weak_ptr<NSObject>& target,
                                         NSObject::Selector action, unsigned events);
    // Takes the events off every action of the target; actions left with no event are
    // removed. An empty target stands for every target.
    void removeTargetActionForControlEvents(const std::weak_ptr<void>& target, unsigned events);
    // The events for which some action is registered.
    unsigned allControlEvents() const;
    // Sends, in the order they were added, every action registered for any of the events
    // whose target still exists.
    void sendActionsForControlEvents(unsigned events);

    // Tracking hooks that touch handling calls as a touch starts, moves, ends or is
    // cancelled; answering false from the first two stops the tracking.
    virtual bool beginTrackingWithTouchWithEvent(UITouch* touch, UIEvent* event);
    virtual bool continueTrackingWithTouchWithEvent(UITouch* touch, UIEvent* event);
    virtual void endTrackingWithTouchWithEvent(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    // A disabled control takes no touches: touches go to what lies behind it.
    // Touch handling: the control follows one touch from touch-down to touch-up, highlighted
    // while the finger is on it, and sends its touch events (UIControlTracking.cpp).
    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;
    bool isTracking() const;
    bool isTouchInside() const;

    UIView* hitTestWithEvent(CGPoint point, UIEvent* event) override;

protected:
    // Called after any of the states changed, once the new value is stored.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    using Invoker = std::function<void(const std::shared_ptr<void>& target, UIControl* sender)>;
    struct TargetAction {
        std::weak_ptr<void> target;
        Invoker invoke;
        unsigned events;
    };
    void addAction(std::weak_ptr<void> target, Invoker invoke, unsigned events);

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::vector<TargetAction> actions_;
};
