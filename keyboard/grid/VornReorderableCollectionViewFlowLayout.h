#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "drawing/UIEdgeInsets.h"
#include "foundation/NSIndexPath.h"
#include "keyboard/grid/VornScrollingDirection.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIGestureRecognizerDelegate.h"

class CADisplayLink;
class UIGestureRecognizer;
class UILongPressGestureRecognizer;
class UIPanGestureRecognizer;
class UIView;
class VornReorderableCollectionViewDataSource;
class VornReorderableCollectionViewDelegateFlowLayout;
struct NSNotification;

// The grid's flow layout, which lets an item be dragged to a new place. A long press on
// an item lifts a floating copy of its cell (grown to 1.1 times its size while it
// cross-fades from the highlighted look to the normal one) and leaves the item's slot
// empty; moving the finger moves the copy, and whenever the copy's centre comes over
// another item the item is moved there, so the empty slot follows the finger. Releasing
// drops the copy back into the slot. Held near an edge of the visible area, the copy makes
// the grid scroll by itself, and stays under the finger while the content moves.
//
// The layout never changes data: it asks the collection view's data source whether an
// item may move and tells it to move the entry in its model, and tells the collection
// view's delegate when a drag begins and ends (see the two protocols). Every point here
// is in the collection view's content coordinates; the copy is a subview of the
// collection view.
//
// Attaching the layout to a collection view adds a long-press and a pan recogniser to it
// (other long presses attached to the collection view wait for this one to fail) and
// subscribes to the resign-active notice, which cancels a pan under way.
class VornReorderableCollectionViewFlowLayout : public UICollectionViewFlowLayout,
                                                public UIGestureRecognizerDelegate {
public:
    static constexpr CGFloat kDefaultScrollingSpeed = 300;
    static constexpr CGFloat kDefaultScrollingTriggerEdgeInset = 50;
    // The key of the direction in a scroll link's user info.
    static constexpr const char* kScrollingDirectionKey = "VornScrollingDirection";

    VornReorderableCollectionViewFlowLayout();
    ~VornReorderableCollectionViewFlowLayout() override;

    void setDefaults();

    // Auto-scroll speed in points per second.
    CGFloat scrollingSpeed() const { return scrollingSpeed_; }
    void setScrollingSpeed(CGFloat speed) { scrollingSpeed_ = speed; }
    // The width of the band inside each edge of the visible area that starts auto-scroll.
    UIEdgeInsets scrollingTriggerEdgeInsets() const { return scrollingTriggerEdgeInsets_; }
    void setScrollingTriggerEdgeInsets(UIEdgeInsets insets) {
        scrollingTriggerEdgeInsets_ = insets;
    }

    // None until the layout is attached to a collection view.
    const std::shared_ptr<UILongPressGestureRecognizer>& longPressGestureRecognizer() const {
        return longPressGestureRecognizer_;
    }
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const {
        return panGestureRecognizer_;
    }

    // The collection view's data source and delegate, seen as this layout's protocols;
    // none when there is no collection view or they do not adopt them.
    VornReorderableCollectionViewDataSource* dataSource() const;
    VornReorderableCollectionViewDelegateFlowLayout* delegate() const;

    // What a drag looks like from outside: the dragged item's current place (set exactly
    // while a drag is in progress), the floating copy (from the start of a drag until the
    // drop animation has ended), and the running auto-scroll link.
    const NSIndexPathOrNone& selectedItemIndexPath() const { return selectedItemIndexPath_; }
    const std::shared_ptr<UIView>& currentView() const { return currentView_; }
    CGPoint currentViewCenter() const { return currentViewCenter_; }
    const std::shared_ptr<CADisplayLink>& displayLink() const { return displayLink_; }

    // The flow layout's attributes with the dragged item's cell hidden.
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        CGRect rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const NSIndexPath& indexPath) const override;
    void applyLayoutAttributes(UICollectionViewLayoutAttributes& attributes) const;

    // The pan begins only during a drag; the long press and the pan recognise together.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer* recognizer, UIGestureRecognizer* other) override;

    void setupCollectionView();
    void handleLongPressGesture(UIGestureRecognizer* recognizer);
    void handlePanGesture(UIGestureRecognizer* recognizer);
    // Moves the dragged item to the item under the copy's centre, if the data source agrees.
    void invalidateLayoutIfNecessary();
    void handleApplicationWillResignActive(const NSNotification& notification);

    // Edge auto-scroll.
    void setupScrollTimerInDirection(VornScrollingDirection direction);
    void invalidatesScrollTimer();
    void handleScroll(CADisplayLink& displayLink);

protected:
    void collectionViewDidChange() override;

private:
    void beginDrag(CGPoint location);
    void endDrag();
    void edgeTest(CGPoint center);
    void detachRecognizers();

    CGFloat scrollingSpeed_ = kDefaultScrollingSpeed;
    UIEdgeInsets scrollingTriggerEdgeInsets_{};
    std::shared_ptr<UILongPressGestureRecognizer> longPressGestureRecognizer_;
    std::shared_ptr<UIPanGestureRecognizer> panGestureRecognizer_;
    NSIndexPathOrNone selectedItemIndexPath_;
    std::shared_ptr<UIView> currentView_;
    CGPoint currentViewCenter_{};
    CGPoint panTranslationInCollectionView_{};
    std::shared_ptr<CADisplayLink> displayLink_;
    // The collection view the recognisers are attached to, so that they can be taken off
    // it when the layout leaves it; it outlives that moment (it detaches its layout first).
    UICollectionView* recognizersView_ = nullptr;
};
