/*
 * Runs edge auto-scroll in three steps. edgeTest gets a direction for the copy's centre from
 * VornEdgeAutoScroll and then starts, keeps or stops the display link. The link keeps that
 * direction as a number in its user info under kScrollingDirectionKey. handleScroll runs on each
 * frame of the link, reads the direction back, and moves the content offset and the floating copy
 * by one shared step. displayLink_ is the only state these methods share apart from the drag
 * fields, and invalidatesScrollTimer clears it every time it runs.
 */
#include "foundation/NSRunLoop.h"
#include "keyboard/grid/CADisplayLinkVornUserInfo.h"
#include "keyboard/grid/VornEdgeAutoScroll.h"
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UICollectionView.h"

// Edge auto-scroll: while the floating copy is held in a band along an edge of the
// visible area, a display link scrolls the grid a whole number of points each frame and
// carries the copy along, so that it stays under a finger that does not move.

namespace {

// Reads the direction back from a link. It returns None for a link with no user info, no key, a
// value that is not an integer, or a number outside 0 to 4 (7, for example). handleScroll treats
// None as nothing to do.
VornScrollingDirection storedDirection(const CADisplayLink& link) {
    const auto userInfo = Vorn_userInfo(link);
    if (!userInfo) {
        return VornScrollingDirection::None;
    }
    const auto found =
        userInfo->find(VornReorderableCollectionViewFlowLayout::kScrollingDirectionKey);
    if (found == userInfo->end()) {
        return VornScrollingDirection::None;
    }
    const auto value = found->second.asInteger();
    if (!value || *value < 0 || *value > static_cast<long>(VornScrollingDirection::Right)) {
        return VornScrollingDirection::None;
    }
    return static_cast<VornScrollingDirection>(*value);
}

}  // namespace

void VornReorderableCollectionViewFlowLayout::edgeTest(CGPoint center) {
    UICollectionView* view = collectionView();
    if (!view) {
        return;
    }
    const auto direction = VornEdgeAutoScroll::directionForCenter(
        center, view->bounds(), scrollingTriggerEdgeInsets_, scrollDirection());
    // An empty result leaves any running link as it is, while None stops it.
    if (!direction) {
        return;
    }
    if (*direction == VornScrollingDirection::None) {
        invalidatesScrollTimer();
    } else {
        setupScrollTimerInDirection(*direction);
    }
}

void VornReorderableCollectionViewFlowLayout::setupScrollTimerInDirection(
    VornScrollingDirection direction) {
    // A paused link, or one heading another way, is replaced. A change from Down to Up therefore
    // stops the old link before the new one starts.
    if (displayLink_ && !displayLink_->isPaused() && storedDirection(*displayLink_) == direction) {
        return;  // the running link carries on
    }
    invalidatesScrollTimer();
    displayLink_ = CADisplayLink::displayLinkWithTargetSelector(
        selfAs<VornReorderableCollectionViewFlowLayout>(),
        &VornReorderableCollectionViewFlowLayout::handleScroll);
    // The direction is stored on the link rather than on the layout, so each frame's handleScroll
    // reads the direction of the link that called it.
    setVorn_userInfo(*displayLink_,
                     {{kScrollingDirectionKey, PlistValue(static_cast<std::int64_t>(direction))}});
    displayLink_->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
}

void VornReorderableCollectionViewFlowLayout::invalidatesScrollTimer() {
    if (displayLink_ && !displayLink_->isPaused()) {
        displayLink_->invalidate();
    }
    displayLink_.reset();
}

void VornReorderableCollectionViewFlowLayout::handleScroll(CADisplayLink& link) {
    const VornScrollingDirection direction = storedDirection(link);
    UICollectionView* view = collectionView();
    if (direction == VornScrollingDirection::None || !view) {
        return;
    }
    const CGPoint offset = view->contentOffset();
    const CGFloat distance = VornEdgeAutoScroll::distanceForFrame(scrollingSpeed_, link.duration());
    const CGPoint step =
        VornEdgeAutoScroll::translation(direction, distance, view->bounds().size,
                                        view->contentSize(), offset, view->contentInset());
    // The centre moves by the same step as the content offset below. The copy is placed at that
    // centre plus the pan's translation, so on screen it stays under a finger that does not move.
    currentViewCenter_ = {currentViewCenter_.x + step.x, currentViewCenter_.y + step.y};
    if (currentView_) {
        currentView_->setCenter({currentViewCenter_.x + panTranslationInCollectionView_.x,
                                 currentViewCenter_.y + panTranslationInCollectionView_.y});
    }
    view->setContentOffset({offset.x + step.x, offset.y + step.y});
}
