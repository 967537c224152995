/*
 * Follows the pointer over the keyboard's grid through the states Idle, Waiting, Shown and
 * Pressed. Reaching a key calls wait, which schedules show on the main run loop and watches every
 * layout pass. reset cancels that work and the observer and takes the view down. While waiting or
 * shown, each layout pass compares the grid's scroll offset and the key under the remembered
 * pointer with what wait recorded.
 */
#include "program/session/KeyHoverTooltip.h"

#include <algorithm>

#include "keyboard/KeyboardQuery.h"
#include "program/session/HostSession.h"
#include "program/session/KeyTooltipView.h"
#include "uikit/UIWindow.h"

namespace {

constexpr CGFloat kMargin = 4;
constexpr CGFloat kWidest = 320;

}  // namespace

KeyHoverTooltip::KeyHoverTooltip(HostSession& session)
    : session_(session), view_(std::make_shared<KeyTooltipView>()) {}

KeyHoverTooltip::~KeyHoverTooltip() {
    reset(State::Idle);
}

void KeyHoverTooltip::pointerMoved(CGPoint point) {
    pointer_ = point;
    const std::optional<Key> key = keyAt(point);
    // Key equality ignores the frame, so moving within one key changes nothing. After a press key_
    // is kept, so that key gets no new tooltip until the pointer reaches another key or none.
    if (key == key_) {
        return;
    }
    if (!key) {
        reset(State::Idle);
        return;
    }
    wait(*key);
}

void KeyHoverTooltip::pointerPressed() {
    // Without a followed key a press changes nothing and the state stays Idle.
    if (key_) {
        reset(State::Pressed);
    }
}

void KeyHoverTooltip::pointerLeft() {
    reset(State::Idle);
}

std::optional<KeyHoverTooltip::Key> KeyHoverTooltip::keyAt(CGPoint point) const {
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    UIView* keyboardView = session_.keyboardView();
    UIWindow& window = *session_.window();
    if (!keyboard || !keyboardView || !session_.showsKeyboard() ||
        !CGRectContainsPoint(window.bounds(), point)) {
        return std::nullopt;
    }
    // The keyboard finds the key that a touch at the point would reach, so that whatever
    // covers the grid (the character editor, say) hides its keys from the pointer too.
    const std::optional<KeyboardKey> key =
        keyboard->keys().keyAt(window.convertPointToView(point, keyboardView));
    // The trash key of the recently used list types no text.
    if (!key || key->text.empty()) {
        return std::nullopt;
    }
    // The frame is converted into the window's coordinates, where show places the tooltip against
    // the window's bounds.
    return Key{key->indexPath, key->text, keyboardView->convertRectToView(key->frame, &window)};
}

std::optional<CGPoint> KeyHoverTooltip::gridOffset() const {
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    // With no keyboard the offset is nullopt, which the scroll check treats as different from any
    // recorded point.
    return keyboard ? keyboard->keys().scrollOffset() : std::nullopt;
}

void KeyHoverTooltip::wait(Key key) {
    // Resetting first cancels any earlier delay and observer, so only the newest key's show is
    // pending.
    reset(State::Idle);
    key_ = std::move(key);
    // The offset at the start is kept, so that any later scroll ends the tooltip.
    offset_ = gridOffset();
    state_ = State::Waiting;
    // The work captures this; the destructor's reset cancels it before the tooltip goes.
    delay_ = NSRunLoop::mainRunLoop().scheduleOwnedAfter(kDelay, [this] { show(); });
    observeLayout(true);
}

void KeyHoverTooltip::show() {
    // A firing that comes after a reset or a press does nothing.
    if (state_ != State::Waiting) {
        return;
    }
    // The key may have gone from under the pointer since the last layout pass.
    if (!key_ || keyAt(pointer_) != key_) {
        reset(State::Idle);
        return;
    }
    UIWindow& window = *session_.window();
    // With a 300-point window the area is 292 wide, so the tooltip may be at most min(320, 292) =
    // 292 wide.
    const CGRect area = CGRectInset(window.bounds(), kMargin, kMargin);
    shown_.emplace(key_->text);
    view_->showDescription(*shown_, std::min(kWidest, area.size.width),
                           shortName_ ? shortName_(key_->text) : std::nullopt);
    view_->placeBesideKey(key_->frame, area);
    window.addSubview(view_);
    state_ = State::Shown;
}

void KeyHoverTooltip::reset(State state) {
    delay_.cancel();
    observeLayout(false);
    if (view_->superview()) {
        view_->removeFromSuperview();
    }
    shown_.reset();
    state_ = state;
    if (state == State::Idle) {
        key_.reset();
    }
}

void KeyHoverTooltip::checkKeyStillUnderPointer() {
    if (state_ != State::Waiting && state_ != State::Shown) {
        return;
    }
    const std::optional<CGPoint> offset = gridOffset();
    // It counts as scrolled when one offset exists and the other does not, or when either
    // coordinate differs.
    const bool scrolled = offset.has_value() != offset_.has_value() ||
                          (offset && (offset->x != offset_->x || offset->y != offset_->y));
    if (scrolled || keyAt(pointer_) != key_) {
        reset(State::Idle);
    }
}

void KeyHoverTooltip::observeLayout(bool observe) {
    if (!observe) {
        layoutObserver_.remove();
        return;
    }
    // The observer is added only when none is installed on the main run loop.
    if (!layoutObserver_.isOnMainRunLoop()) {
        layoutObserver_ = NSRunLoop::mainRunLoop().addOwnedObserver(
            RunLoopStage::Layout, [this](const RunLoopFrame&) { checkKeyStillUnderPointer(); });
    }
}
