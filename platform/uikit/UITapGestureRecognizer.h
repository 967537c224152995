#pragma once

#include <memory>

#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIGestureRecognizerFactory.h"

// One tap with one finger: recognised when the finger lifts, unless it moved away from
// where it went down by more than a small allowance or a second finger came down.
class UITapGestureRecognizer : public UIGestureRecognizer,
                               public UIGestureRecognizerFactory<UITapGestureRecognizer> {
public:
    static constexpr CGFloat kAllowableMovement = 10;

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;

private:
    CGPoint start_{};
};
