#pragma once

#include <memory>

#include "drawing/UIEdgeInsets.h"
#include "uikit/UIView.h"

class UIPanGestureRecognizer;

// A view whose bounds' origin (the content offset) moves over content larger than
// itself: by code, or by the finger through its own pan recogniser, clamped to the
// content and its insets, with a short deceleration after the finger lifts.
// It clips its content to its bounds unless told otherwise.
class UIScrollView : public UIView {
public:
    UIScrollView();
    explicit UIScrollView(CGRect frame);
    ~UIScrollView() override;

    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated: moves to the offset over a short animation (0.3 s); the model offset
    // changes at once, only what is on screen moves. Either way a deceleration stops.
    void setContentOffsetAnimated(CGPoint offset, bool animated);

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets);

    // The offsets the finger can reach: from (-left, -top) to the content's far edge
    // plus the bottom and right insets, never less than the near limit.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    // Scrolling by the finger along one axis or both: along an axis where the content and
    // its insets are larger than the bounds, or where the view always bounces (the
    // finger then drags the view, but the offset stays within the limits).
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }

    // How much of its speed a deceleration keeps per millisecond.
    static constexpr CGFloat kDecelerationRateNormal = 0.998;
    CGFloat decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(CGFloat rate) { decelerationRate_ = rate; }

    // True from the moment the finger begins to scroll until the scrolling (and the
    // deceleration after it) has stopped.
    bool isDragging() const;
    bool isDecelerating() const;
    // Whether a finger scrolled the view since it last went down: a tap that scrolled
    // selects nothing, nor does a tap that stopped a deceleration.
    bool didScrollDuringCurrentTouch() const;

    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const;

    // Told after every change of the content offset.
    virtual void scrollViewDidScroll() {}

private:
    struct Scrolling;
    std::unique_ptr<Scrolling> scrolling_;
    CGSize contentSize_{};
    UIEdgeInsets contentInset_{};
    bool scrollEnabled_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    CGFloat decelerationRate_ = kDecelerationRateNormal;
};
