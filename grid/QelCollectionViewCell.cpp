/*
 * A key cell with two states that setupCell picks between by editEnable_. In the normal state a
 * long press is reported once to the delegate. In the edit state the long press is removed, the
 * delete badge fades in and the cell swings back and forth by a random amount. One replaceable
 * random source is shared by every cell.
 */
#include "grid/QelCollectionViewCell.h"

#include <random>

#include "foundation/CGAffineTransform.h"
#include "grid/QelCollectionViewCellDelegate.h"
#include "uikit/UILabel.h"
#include "uikit/UILongPressGestureRecognizer.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr NSTimeInterval kBadgeFadeDuration = 0.5;
constexpr NSTimeInterval kStraightenDuration = 0.125;

// Shared by every cell, and empty until setRandomSource gives it a function.
QelCollectionViewCell::RandomSource& randomSource() {
    static QelCollectionViewCell::RandomSource source;
    return source;
}

// Answers a value from 0 to upperBound - 1. Bounds of 0 and 1 answer 0 without touching the
// generator.
unsigned defaultUniform(unsigned upperBound) {
    if (upperBound < 2) {
        return 0;
    }
    // Seeded once, on the first call that needs it.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<unsigned>(0, upperBound - 1)(generator);
}

double radiansFromDegrees(double degrees) {
    return degrees * kPi / 180.0;
}

}  // namespace

QelCollectionViewCell::QelCollectionViewCell() = default;

QelCollectionViewCell::QelCollectionViewCell(CGRect frame) : UICollectionViewCell(frame) {}

QelCollectionViewCell::~QelCollectionViewCell() = default;

void QelCollectionViewCell::setRandomSource(RandomSource source) {
    randomSource() = std::move(source);
}

// A set source takes precedence over the built-in generator.
unsigned QelCollectionViewCell::arc4randomUniform(unsigned upperBound) {
    const auto& source = randomSource();
    return source ? source(upperBound) : defaultUniform(upperBound);
}

// Answers null when the view with that tag is not a UILabel.
UILabel* QelCollectionViewCell::characterLabel() const {
    return dynamic_cast<UILabel*>(
        const_cast<QelCollectionViewCell*>(this)->viewWithTag(kCharacterLabelTag));
}

UILabel* QelCollectionViewCell::characterLabelOfCell(const UICollectionViewCell* cell) {
    // Answers null for any cell that is not of this class.
    const auto* key = dynamic_cast<const QelCollectionViewCell*>(cell);
    return key ? key->characterLabel() : nullptr;
}

void QelCollectionViewCell::setupCell() {
    // The recogniser is made once and reused on every later call, removed in the edit state and
    // added back in the normal state.
    if (!longPressGestureRecognizer_) {
        // The cell owns the recogniser, so the recogniser may call the cell directly.
        longPressGestureRecognizer_ = UILongPressGestureRecognizer::initWithTargetAction(
            this, &QelCollectionViewCell::handleLongPressGesture);
    }
    if (editEnable_) {
        wiggleCell();
        return;
    }
    addGestureRecognizer(longPressGestureRecognizer_);
    fadeDeleteBadgeTo(0.0);
    // Starting from the current state replaces a running wiggle.
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        kStraightenDuration, 0, UIViewAnimationOptionBeginFromCurrentState,
        [this] { setTransform(CGAffineTransformMakeRotation(0)); }, [](bool) {});
}

void QelCollectionViewCell::wiggleCell() {
    if (longPressGestureRecognizer_) {
        removeGestureRecognizer(longPressGestureRecognizer_.get());
    }
    // One draw from 0 to 9 feeds both the angle and the swing time, so each wiggle's angle and
    // pace come from the same choice.
    const double jitter = jitterForDraw(arc4randomUniform(10));
    fadeDeleteBadgeTo(1.0);
    const double degrees = wiggleDegrees(jitter);
    // The cell starts at -degrees. The repeating, autoreversing animation below swings it to
    // +degrees and back until another animation replaces it.
    setTransform(CGAffineTransformRotate(CGAffineTransformIdentity, radiansFromDegrees(-degrees)));
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        wiggleSwingDuration(jitter), 0,
        UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionRepeat |
            UIViewAnimationOptionAutoreverse,
        [this, degrees] {
            setTransform(
                CGAffineTransformRotate(CGAffineTransformIdentity, radiansFromDegrees(degrees)));
        },
        [](bool) {});
}

void QelCollectionViewCell::fadeDeleteBadgeTo(CGFloat alpha) {
    UIView* badge = viewWithTag(kDeleteBadgeTag);
    // viewWithTag can answer the cell itself when its own tag matches, and the cell must not be
    // faded.
    if (!badge || badge == this) {
        return;  // a nib without a badge: nothing to fade
    }
    UIView::animateWithDurationAnimations(kBadgeFadeDuration,
                                          [badge, alpha] { badge->setAlpha(alpha); });
}

// The delegate is told only when the recogniser is in the began state, and only when a delegate is
// set.
void QelCollectionViewCell::handleLongPressGesture(UIGestureRecognizer* recognizer) {
    // One press reports once, when it is recognised, however long the finger stays down.
    if (recognizer && recognizer->state() == UIGestureRecognizerStateBegan && QelDelegate_) {
        QelDelegate_->QelCollectionViewCellDelegateLongPressButtonPressed(this);
    }
}

void QelCollectionViewCell::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) {
    UICollectionViewCell::touchesBeganWithEvent(touches, event);
}

// The base handling runs first, then the selection is cleared.
void QelCollectionViewCell::touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) {
    UICollectionViewCell::touchesEndedWithEvent(touches, event);
    // A tap leaves no selected state on the key.
    setSelected(false);
}
