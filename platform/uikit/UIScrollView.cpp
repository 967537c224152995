#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "foundation/NSRunLoop.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UIGestureRecognizerDelegate.h"
#include "uikit/UIPanGestureRecognizer.h"

namespace {

constexpr NSTimeInterval kAnimationDuration = 0.3;
// The finger's speed at lift is measured over its moves in this last span, so that a
// finger that stopped before lifting does not fling.
constexpr NSTimeInterval kVelocitySpan = 0.1;
// Slower than this a deceleration is no longer worth a frame.
constexpr CGFloat kMinimumSpeed = 10;

CGFloat clamp(CGFloat value, CGFloat low, CGFloat high) {
    return std::min(std::max(value, low), high);
}

}  // namespace

// What the finger is doing with the view. It is the pan's delegate: it hears every touch
// that goes down in the view, and keeps the pan from beginning where nothing can scroll.
// It never lets the pan recognise together with another recogniser, so that a long press
// that has begun on the same touch keeps the pan from scrolling.
struct UIScrollView::Scrolling final : UIGestureRecognizerDelegate {
    explicit Scrolling(UIScrollView& view) : view(view) {}
    ~Scrolling() override {
        stopDeceleration();
        pan->setDelegate(nullptr);
    }

    bool canScrollHorizontally() const {
        const CGFloat content =
            view.contentSize_.width + view.contentInset_.left + view.contentInset_.right;
        return view.alwaysBounceHorizontal_ || content > view.bounds().size.width;
    }
    bool canScrollVertically() const {
        const CGFloat content =
            view.contentSize_.height + view.contentInset_.top + view.contentInset_.bottom;
        return view.alwaysBounceVertical_ || content > view.bounds().size.height;
    }

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* /*recognizer*/,
                                             UITouch* /*touch*/) override {
        // A finger that stops a deceleration has moved the content under it too, so
        // what it lifts from is not a tap.
        scrolledDuringTouch = decelerating;
        stopDeceleration();
        return true;
    }
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* /*recognizer*/) override {
        return canScrollHorizontally() || canScrollVertically();
    }

    void handlePan(UIGestureRecognizer* /*recognizer*/) {
        switch (pan->state()) {
            case UIGestureRecognizerStateBegan:
                stopDeceleration();
                dragging = true;
                scrolledDuringTouch = true;
                startOffset = view.contentOffset();
                samples.clear();
                follow();
                break;
            case UIGestureRecognizerStateChanged:
                follow();
                break;
            case UIGestureRecognizerStateEnded:
                follow();
                startDeceleration();
                break;
            default:
                dragging = false;
                break;
        }
    }

    // Puts the offset under the finger, within the limits, along the axes that scroll.
    void follow() {
        const CGPoint translation = pan->translationInView(&view);
        const NSTimeInterval now = NSRunLoop::mainRunLoop().currentTime();
        samples.push_back({now, translation});
        while (samples.size() > 1 && samples.front().time < now - kVelocitySpan) {
            samples.pop_front();
        }
        const CGPoint low = view.minimumContentOffset();
        const CGPoint high = view.maximumContentOffset();
        CGPoint offset = view.contentOffset();
        if (canScrollHorizontally()) {
            offset.x = clamp(startOffset.x - translation.x, low.x, high.x);
        }
        if (canScrollVertically()) {
            offset.y = clamp(startOffset.y - translation.y, low.y, high.y);
        }
        view.setContentOffset(offset);
    }

    // The content's speed at lift, in points per second: against the finger's.
    CGPoint releaseVelocity() const {
        if (samples.size() < 2) {
            return {};
        }
        const Sample& first = samples.front();
        const Sample& last = samples.back();
        const NSTimeInterval elapsed = last.time - first.time;
        if (elapsed <= 0) {
            return {};
        }
        return {canScrollHorizontally() ? -(last.translation.x - first.translation.x) / elapsed : 0,
                canScrollVertically() ? -(last.translation.y - first.translation.y) / elapsed : 0};
    }

    void startDeceleration() {
        velocity = releaseVelocity();
        samples.clear();
        if (std::hypot(velocity.x, velocity.y) < kMinimumSpeed) {
            dragging = false;
            return;
        }
        decelerating = true;
        lastFrameTime = NSRunLoop::mainRunLoop().currentTime();
        // The view owns the link's only user and invalidates it before it goes away.
        link = CADisplayLink::displayLinkWithBlock([this](CADisplayLink& firing) { step(firing); });
        link->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
    }

    void stopDeceleration() {
        if (link) {
            link->invalidate();
            link.reset();
        }
        if (decelerating) {
            decelerating = false;
            dragging = false;
        }
        velocity = {};
    }

    // One frame of the deceleration: the speed decays exponentially, and the distance is
    // its integral over the frame, so that the path does not depend on the frame rate.
    void step(CADisplayLink& firing) {
        const NSTimeInterval elapsed = firing.timestamp() - lastFrameTime;
        if (elapsed <= 0) {
            return;
        }
        lastFrameTime = firing.timestamp();
        const double decayPerSecond = -std::log(view.decelerationRate_) * 1000;
        const double kept = std::exp(-decayPerSecond * elapsed);
        const double travelled = decayPerSecond > 0 ? (1 - kept) / decayPerSecond : elapsed;
        const CGPoint low = view.minimumContentOffset();
        const CGPoint high = view.maximumContentOffset();
        const CGPoint from = view.contentOffset();
        CGPoint to{clamp(from.x + velocity.x * travelled, low.x, high.x),
                   clamp(from.y + velocity.y * travelled, low.y, high.y)};
        // An axis that reached a limit has nowhere left to go.
        velocity.x = (to.x == low.x || to.x == high.x) ? 0 : velocity.x * kept;
        velocity.y = (to.y == low.y || to.y == high.y) ? 0 : velocity.y * kept;
        view.setContentOffset(to);
        if (std::hypot(velocity.x, velocity.y) < kMinimumSpeed) {
            stopDeceleration();
        }
    }

    struct Sample {
        NSTimeInterval time;
        CGPoint translation;
    };

    UIScrollView& view;
    std::shared_ptr<UIPanGestureRecognizer> pan =
        UIPanGestureRecognizer::initWithTargetAction(this, &Scrolling::handlePan);
    std::shared_ptr<CADisplayLink> link;
    CGPoint startOffset{};
    std::deque<Sample> samples;
    CGPoint velocity{};
    NSTimeInterval lastFrameTime = 0;
    bool dragging = false;
    bool decelerating = false;
    bool scrolledDuringTouch = false;
};

UIScrollView::UIScrollView() : UIScrollView(CGRectZero) {}

UIScrollView::UIScrollView(CGRect frame)
    : UIView(frame), scrolling_(std::make_unique<Scrolling>(*this)) {
    // Content scrolled out of the view must not show over its neighbours; a stored view
    // hierarchy may still turn this off for a view that needs it.
    setClipsToBounds(true);
    scrolling_->pan->setDelegate(scrolling_.get());
    addGestureRecognizer(scrolling_->pan);
}

UIScrollView::~UIScrollView() = default;

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect bounds = this->bounds();
    if (bounds.origin == offset) {
        return;
    }
    bounds.origin = offset;
    setBounds(bounds);
    scrollViewDidScroll();
}

void UIScrollView::setContentOffsetAnimated(CGPoint offset, bool animated) {
    scrolling_->stopDeceleration();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    animateWithDurationDelayOptionsAnimationsCompletion(
        kAnimationDuration, 0,
        UIViewAnimationOptionBeginFromCurrentState | UIViewAnimationOptionAllowUserInteraction,
        [this, offset] { setContentOffset(offset); }, nullptr);
}

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    if (insets == contentInset_) {
        return;
    }
    contentInset_ = insets;
}

CGPoint UIScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

CGPoint UIScrollView::maximumContentOffset() const {
    const CGPoint minimum = minimumContentOffset();
    const CGSize size = bounds().size;
    return {std::max(minimum.x, contentSize_.width + contentInset_.right - size.width),
            std::max(minimum.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void UIScrollView::setScrollEnabled(bool enabled) {
    if (enabled == scrollEnabled_) {
        return;
    }
    scrollEnabled_ = enabled;
    if (!enabled) {
        scrolling_->stopDeceleration();
    }
    // Disabling the pan cancels a drag under way.
    scrolling_->pan->setEnabled(enabled);
}

bool UIScrollView::isDragging() const {
    return scrolling_->dragging;
}

bool UIScrollView::isDecelerating() const {
    return scrolling_->decelerating;
}

bool UIScrollView::didScrollDuringCurrentTouch() const {
    return scrolling_->scrolledDuringTouch;
}

const std::shared_ptr<UIPanGestureRecognizer>& UIScrollView::panGestureRecognizer() const {
    return scrolling_->pan;
}
