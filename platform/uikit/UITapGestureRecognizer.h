#pragma once

#include <memory>

#include "uikit/UIGestureRecognizer.h"

// One tap with one finger: recognised when the finger lifts, unless it moved away from
// where it went down by more than a small allowance or a second finger came down.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat kAllowableMovement = 10;

    // initWithTarget:action:, in the forms of addTargetAction.
    template <class T, class C>
    requires std::derived_from<T, C>
    static std::shared_ptr<UITapGestureRecognizer> initWithTargetAction(
        const std::shared_ptr<T>& target, void (C::*action)(UIGestureRecognizer*)) {
        auto recognizer = std::make_shared<UITapGestureRecognizer>();
        recognizer->addTargetAction(target, action);
        return recognizer;
    }
    template <class T, class C>
    requires std::derived_from<T, C>
    static std::shared_ptr<UITapGestureRecognizer> initWithTargetAction(
        T* target, void (C::*action)(UIGestureRecognizer*)) {
        auto recognizer = std::make_shared<UITapGestureRecognizer>();
        recognizer->addTargetAction(target, action);
        return recognizer;
    }
    static std::shared_ptr<UITapGestureRecognizer> initWithAction(Action action);

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;

private:
    CGPoint start_{};
};
