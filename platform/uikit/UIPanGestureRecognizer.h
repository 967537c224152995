#pragma once

#include <memory>

#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIGestureRecognizerFactory.h"

// A sliding finger: began once it has moved more than a small distance from where it
// went down, changed on every move after that, ended when it lifts. A finger that lifts
// before the pan began fails it.
class UIPanGestureRecognizer : public UIGestureRecognizer,
                               public UIGestureRecognizerFactory<UIPanGestureRecognizer> {
public:
    static constexpr CGFloat kMinimumDistance = 10;

    // How far the finger has moved since it went down, along the view's axes (the
    // window's for none).
    CGPoint translationInView(const UIView* view) const;
    // Makes the translation read the given value now; later moves add to it.
    void setTranslationInView(CGPoint translation, const UIView* view);

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;

protected:
    void reset() override;

private:
    // Where the translation is measured from, in the window.
    CGPoint origin_{};
    bool tracking_ = false;
    // Whether the finger has gone far enough and began was asked for.
    bool began_ = false;
};
