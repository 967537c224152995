/*
 * Moves a grid key between two modes, chosen by setupCell from editEnable, so setupCell must run
 * again after that flag changes. In normal mode a long press on the key is passed to its delegate.
 * In edit mode the key rocks and shows its delete badge. The long-press recogniser is made once,
 * on the first setupCell, added in normal mode and removed in edit mode. The wiggle's size and
 * speed come from a random draw through a replaceable source shared by every cell. The nib's
 * subviews reach the cell through setValueForKey, which fills its three weak outlets.
 */
#include "keyboard/grid/QelCollectionViewCell.h"

#include <random>

#include "foundation/CGAffineTransform.h"
#include "keyboard/grid/QelCollectionViewCellDelegate.h"
#include "uikit/NibOutletTable.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UILongPressGestureRecognizer.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr NSTimeInterval kBadgeFadeDuration = 0.5;
constexpr NSTimeInterval kStraightenDuration = 0.125;

// One source for all cells, made on first use; it stays empty until a test sets one, so draws go
// to defaultUniform.
QelCollectionViewCell::RandomSource& randomSource() {
    static QelCollectionViewCell::RandomSource source;
    return source;
}

unsigned defaultUniform(unsigned upperBound) {
    // Zero or one leaves only 0 to draw, and for 0 the expression upperBound - 1 would wrap to the
    // largest unsigned value.
    if (upperBound < 2) {
        return 0;
    }
    // Seeded once from the device's entropy and shared by every later draw.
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

unsigned QelCollectionViewCell::arc4randomUniform(unsigned upperBound) {
    const auto& source = randomSource();
    return source ? source(upperBound) : defaultUniform(upperBound);
}

bool QelCollectionViewCell::setValueForKey(const std::any& value, const std::string& key) {
    using C = QelCollectionViewCell;
    using Outlets = NibOutletTable<C>;
    // Each nib key maps to the weak member it fills; when connect gives an answer the key was
    // handled here, otherwise the base cell takes it.
    static const Outlets::Row kOutlets[] = {
        Outlets::outlet("characterLabel", &C::characterLabel_),
        Outlets::outlet("deleteBadge", &C::deleteBadge_),
        Outlets::outlet("trashImage", &C::trashImage_),
    };
    if (const auto connected = Outlets::connect(*this, kOutlets, value, key)) {
        return *connected;
    }
    return UICollectionViewCell::setValueForKey(value, key);
}

void QelCollectionViewCell::showKey(const std::string& text, bool trash) {
    if (UILabel* label = characterLabel()) {
        label->setText(text);
    }
    if (UIImageView* image = trashImage()) {
        image->setImage(trash ? UIImage::templateImageNamed("Trash") : nullptr);
    }
}

void QelCollectionViewCell::setupCell() {
    if (!longPressGestureRecognizer_) {
        // The cell owns the recogniser, so the recogniser may call the cell directly.
        longPressGestureRecognizer_ = UILongPressGestureRecognizer::initWithTargetAction(
            this, &QelCollectionViewCell::handleLongPressGesture);
    }
    // Edit mode skips the straightening, because the wiggle sets its own transform.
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
    // A draw from 0 to 9 gives a jitter from -0.005 to 0.004; a draw of 7 gives 0.002, so the cell
    // rocks between -3.002 and 3.002 degrees, each swing lasting 0.127 seconds.
    const double jitter = jitterForDraw(arc4randomUniform(10));
    fadeDeleteBadgeTo(1.0);
    const double degrees = wiggleDegrees(jitter);
    // The cell jumps to the left tilt at once; the repeating, reversing animation then swings it
    // to the right tilt and back until another animation replaces it.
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
    UIView* badge = deleteBadge();
    if (!badge) {
        return;  // a nib without a badge: nothing to fade
    }
    UIView::animateWithDurationAnimations(kBadgeFadeDuration,
                                          [badge, alpha] { badge->setAlpha(alpha); });
}

void QelCollectionViewCell::handleLongPressGesture(UIGestureRecognizer* recognizer) {
    // One press reports once, when it is recognised, however long the finger stays down.
    if (recognizer && recognizer->state() == UIGestureRecognizerStateBegan && QelDelegate_) {
        QelDelegate_->QelCollectionViewCellDelegateLongPressButtonPressed(this);
    }
}

void QelCollectionViewCell::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) {
    UICollectionViewCell::touchesBeganWithEvent(touches, event);
}

void QelCollectionViewCell::touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) {
    UICollectionViewCell::touchesEndedWithEvent(touches, event);
    // A tap leaves no selected state on the key.
    setSelected(false);
}
