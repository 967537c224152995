/*
 * Turns a flow layout into a drag-to-reorder grid by adding a long-press recogniser and a pan
 * recogniser to its collection view. A long press over a movable item records it in
 * selectedItemIndexPath_ and floats a snapshot copy above the grid, while the layout hides the
 * real cell. The pan then moves that copy. Whenever the copy's centre comes over another item, the
 * data source is asked to move the entry and the grid moves the cell to match. Releasing the press
 * animates the copy back to the item's slot and shows the cell again. setupCollectionView, called
 * from collectionViewDidChange, makes the recognisers, and detachRecognizers removes them.
 */
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"

#include <stdexcept>

#include "foundation/CGAffineTransform.h"
#include "foundation/NSNotificationCenter.h"
#include "keyboard/grid/UICollectionViewCellVornSnapshot.h"
#include "keyboard/grid/VornReorderableCollectionViewDataSource.h"
#include "keyboard/grid/VornReorderableCollectionViewDelegateFlowLayout.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIPanGestureRecognizer.h"

namespace {

constexpr NSTimeInterval kLiftDuration = 0.3;
constexpr NSTimeInterval kDropDuration = 0.3;
// The lifted copy's scale, as the single-precision value it was designed with.
constexpr CGFloat kLiftScale = static_cast<CGFloat>(1.1f);

}  // namespace

VornReorderableCollectionViewFlowLayout::VornReorderableCollectionViewFlowLayout() {
    setDefaults();
}

VornReorderableCollectionViewFlowLayout::~VornReorderableCollectionViewFlowLayout() {
    invalidatesScrollTimer();
    // Takes the recognisers off the collection view and unsubscribes from the notice.
    detachRecognizers();
}

// Trigger bands of equal width on all four edges.
void VornReorderableCollectionViewFlowLayout::setDefaults() {
    scrollingSpeed_ = kDefaultScrollingSpeed;
    scrollingTriggerEdgeInsets_ = {
        kDefaultScrollingTriggerEdgeInset, kDefaultScrollingTriggerEdgeInset,
        kDefaultScrollingTriggerEdgeInset, kDefaultScrollingTriggerEdgeInset};
}

// None when there is no collection view or its data source is not of the reorderable class;
// callers then skip every question, so each move is allowed.
VornReorderableCollectionViewDataSource* VornReorderableCollectionViewFlowLayout::dataSource()
    const {
    UICollectionView* view = collectionView();
    return view ? dynamic_cast<VornReorderableCollectionViewDataSource*>(view->dataSource())
                : nullptr;
}

// None in the same two cases, and then no drag notice is sent.
VornReorderableCollectionViewDelegateFlowLayout* VornReorderableCollectionViewFlowLayout::delegate()
    const {
    UICollectionView* view = collectionView();
    return view ? dynamic_cast<VornReorderableCollectionViewDelegateFlowLayout*>(view->delegate())
                : nullptr;
}

// Attaching and detaching -----------------------------------------------------------------

void VornReorderableCollectionViewFlowLayout::collectionViewDidChange() {
    UICollectionViewFlowLayout::collectionViewDidChange();
    // The recognisers serve the collection view they were made for.
    detachRecognizers();
    if (collectionView()) {
        setupCollectionView();
    } else {
        // With no collection view there is nothing to attach to, so only the scroll timer is
        // invalidated.
        invalidatesScrollTimer();
    }
}

void VornReorderableCollectionViewFlowLayout::setupCollectionView() {
    UICollectionView* view = collectionView();
    if (!view) {
        return;
    }
    auto self = selfAs<VornReorderableCollectionViewFlowLayout>();
    longPressGestureRecognizer_ = UILongPressGestureRecognizer::initWithTargetAction(
        self, &VornReorderableCollectionViewFlowLayout::handleLongPressGesture);
    // This layout decides when each recogniser may begin and which of them may run together.
    longPressGestureRecognizer_->setDelegate(this);
    // A long press on the grid reaches this layout before any other long-press handler
    // attached to the collection view.
    for (const auto& recognizer : view->gestureRecognizers()) {
        if (dynamic_cast<UILongPressGestureRecognizer*>(recognizer.get())) {
            recognizer->requireGestureRecognizerToFail(longPressGestureRecognizer_);
        }
    }
    view->addGestureRecognizer(longPressGestureRecognizer_);

    panGestureRecognizer_ = UIPanGestureRecognizer::initWithTargetAction(
        self, &VornReorderableCollectionViewFlowLayout::handlePanGesture);
    panGestureRecognizer_->setDelegate(this);
    view->addGestureRecognizer(panGestureRecognizer_);
    // Remembered so that detaching removes the recognisers from this view, even after
    // collectionView() has changed.
    recognizersView_ = view;

    // The weak pointer keeps the observer from holding the layout alive; a notice that arrives
    // after the layout is gone does nothing.
    std::weak_ptr<VornReorderableCollectionViewFlowLayout> weakSelf = self;
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this,
        [weakSelf](const NSNotification& notification) {
            if (auto layout = weakSelf.lock()) {
                layout->handleApplicationWillResignActive(notification);
            }
        },
        UIApplicationWillResignActiveNotification, nullptr);
}

void VornReorderableCollectionViewFlowLayout::detachRecognizers() {
    NSNotificationCenter::defaultCenter().removeObserverNameObject(
        this, UIApplicationWillResignActiveNotification, nullptr);
    // Either may be null, before the first attach or after a detach; nulls are skipped, so a
    // second detach only removes the observer again.
    const std::shared_ptr<UIGestureRecognizer> recognizers[] = {longPressGestureRecognizer_,
                                                                panGestureRecognizer_};
    for (const auto& recognizer : recognizers) {
        if (!recognizer) {
            continue;
        }
        // Cleared so that a recogniser still held elsewhere stops consulting this layout.
        recognizer->setDelegate(nullptr);
        if (recognizersView_) {
            recognizersView_->removeGestureRecognizer(recognizer.get());
        }
    }
    recognizersView_ = nullptr;
    longPressGestureRecognizer_.reset();
    panGestureRecognizer_.reset();
}

// Hiding the dragged item --------------------------------------------------------------------

std::vector<UICollectionViewLayoutAttributes>
VornReorderableCollectionViewFlowLayout::layoutAttributesForElementsInRect(CGRect rect) const {
    // Only cells pass through applyLayoutAttributes; other elements are returned as the flow
    // layout made them.
    auto attributes = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    for (auto& element : attributes) {
        if (element.representedElementCategory() == UICollectionElementCategoryCell) {
            applyLayoutAttributes(element);
        }
    }
    return attributes;
}

std::optional<UICollectionViewLayoutAttributes>
VornReorderableCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& indexPath) const {
    auto attributes = UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
    if (attributes && attributes->representedElementCategory() == UICollectionElementCategoryCell) {
        applyLayoutAttributes(*attributes);
    }
    return attributes;
}

void VornReorderableCollectionViewFlowLayout::applyLayoutAttributes(
    UICollectionViewLayoutAttributes& attributes) const {
    // Only the dragged item's cell is hidden, since the floating copy stands in for it; with no
    // drag, nothing changes.
    if (selectedItemIndexPath_ && attributes.indexPath() == *selectedItemIndexPath_) {
        attributes.setHidden(true);
    }
}

// Arbitration ----------------------------------------------------------------------------------

bool VornReorderableCollectionViewFlowLayout::gestureRecognizerShouldBegin(
    UIGestureRecognizer* recognizer) {
    // The pan may start only once a long press has picked an item; every other recogniser may
    // start as usual.
    if (recognizer && recognizer == panGestureRecognizer_.get()) {
        return selectedItemIndexPath_.has_value();
    }
    return true;
}

bool VornReorderableCollectionViewFlowLayout::
    gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer* recognizer, UIGestureRecognizer* other) {
    const UIGestureRecognizer* longPress = longPressGestureRecognizer_.get();
    const UIGestureRecognizer* pan = panGestureRecognizer_.get();
    if (!longPress || !pan) {
        return false;
    }
    // Only the long press and the pan are paired, so the finger that pressed can drag at once
    // without lifting; no other pair is allowed here.
    return (recognizer == longPress && other == pan) || (recognizer == pan && other == longPress);
}

// The drag ---------------------------------------------------------------------------------------

void VornReorderableCollectionViewFlowLayout::handleLongPressGesture(
    UIGestureRecognizer* recognizer) {
    UICollectionView* view = collectionView();
    if (!recognizer || !view) {
        return;
    }
    switch (recognizer->state()) {
        case UIGestureRecognizerStateBegan:
            // The press point is in the collection view's coordinates, the same space as the item
            // frames.
            beginDrag(recognizer->locationInView(view));
            break;
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
            // A press that did not start a drag leaves no selection, so there is nothing to end.
            if (selectedItemIndexPath_) {
                endDrag();
            }
            break;
        default:
            // While the finger moves only the pan acts.
            break;
    }
}

// Gives up silently on a point between items, a refused item or an item without a cell, so the
// selection is set only when a copy will follow.
void VornReorderableCollectionViewFlowLayout::beginDrag(CGPoint location) {
    UICollectionView* view = collectionView();
    const NSIndexPathOrNone pressed = view->indexPathForItemAtPoint(location);
    if (!pressed) {
        return;
    }
    const NSIndexPath indexPath = *pressed;
    if (auto* source = dataSource();
        source && !source->collectionViewCanMoveItemAtIndexPath(view, indexPath)) {
        return;
    }
    // The item under the finger has a cell; without one there is nothing to lift.
    const std::shared_ptr<UICollectionViewCell> cell = view->cellForItemAtIndexPath(indexPath);
    if (!cell) {
        return;
    }
    // Set before the copy is built, so the invalidation at the end hides this item.
    selectedItemIndexPath_ = indexPath;
    if (auto* listener = delegate()) {
        listener->collectionViewLayoutWillBeginDraggingItemAtIndexPath(view, this, indexPath);
    }

    // The container takes the cell's frame in the collection view's coordinates, so the copy
    // covers the cell exactly.
    auto copy = std::make_shared<UIView>(cell->frame());
    // Two snapshots are taken, one of the highlighted cell and one of the plain cell; the lift
    // crossfades from the first to the second while scaling the copy by 1.1.
    cell->setHighlighted(true);
    std::shared_ptr<UIView> highlighted = Vorn_snapshotView(*cell);
    highlighted->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                     UIViewAutoresizingFlexibleHeight);
    highlighted->setAlpha(1.0);
    cell->setHighlighted(false);
    std::shared_ptr<UIView> normal = Vorn_snapshotView(*cell);
    normal->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    normal->setAlpha(0.0);
    // Both fill the copy, which stands where the cell stands.
    highlighted->setFrame(copy->bounds());
    normal->setFrame(copy->bounds());
    copy->addSubview(normal);
    // Added last, the highlighted snapshot lies on top and is what shows when the lift starts.
    copy->addSubview(highlighted);
    view->addSubview(copy);
    currentView_ = copy;
    // The pan's translation is added to this starting centre: from (100, 200), a translation of
    // (30, -10) puts the copy at (130, 190).
    currentViewCenter_ = copy->center();

    auto weakSelf = weakSelfAs<VornReorderableCollectionViewFlowLayout>();
    std::weak_ptr<UIView> weakCopy = copy, weakHighlighted = highlighted, weakNormal = normal;
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        kLiftDuration, 0.0, UIViewAnimationOptionBeginFromCurrentState,
        [weakSelf, weakCopy, weakHighlighted, weakNormal] {
            // If the layout was destroyed before the animation ran, the views are left untouched.
            if (weakSelf.expired()) {
                return;
            }
            if (auto lifted = weakCopy.lock()) {
                lifted->setTransform(CGAffineTransformMakeScale(kLiftScale, kLiftScale));
            }
            if (auto view = weakHighlighted.lock()) {
                view->setAlpha(0.0);
            }
            if (auto view = weakNormal.lock()) {
                view->setAlpha(1.0);
            }
        },
        [weakSelf, weakHighlighted](bool) {
            auto layout = weakSelf.lock();
            if (!layout) {
                return;
            }
            // The faded highlighted snapshot is removed. The notice carries the selection as it is
            // now, which is none if the drag has already ended or a different item if the copy has
            // moved on.
            if (auto view = weakHighlighted.lock()) {
                view->removeFromSuperview();
            }
            if (auto* listener = layout->delegate()) {
                listener->collectionViewLayoutDidBeginDraggingItemAtIndexPath(
                    layout->collectionView(), layout.get(), layout->selectedItemIndexPath_);
            }
        });
    // The next layout pass hides the dragged item's cell.
    invalidateLayout();
}

void VornReorderableCollectionViewFlowLayout::endDrag() {
    UICollectionView* view = collectionView();
    // Callers check that an item is selected; this dereference relies on that check.
    const NSIndexPath indexPath = *selectedItemIndexPath_;
    if (auto* listener = delegate()) {
        listener->collectionViewLayoutWillEndDraggingItemAtIndexPath(view, this, indexPath);
    }
    // Cleared at once, so a new long press can start a drag while the drop animation is still
    // running.
    selectedItemIndexPath_.reset();
    currentViewCenter_ = {0, 0};
    // The item's resting place; with none, the copy stays where it was released and is only scaled
    // back.
    const auto slot = view->layoutAttributesForItemAtIndexPath(indexPath);

    auto weakSelf = weakSelfAs<VornReorderableCollectionViewFlowLayout>();
    std::weak_ptr<UIView> weakCopy = currentView_;
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        kDropDuration, 0.0, UIViewAnimationOptionBeginFromCurrentState,
        [weakSelf, weakCopy, slot] {
            if (weakSelf.expired()) {
                return;
            }
            if (auto dropped = weakCopy.lock()) {
                // Back to full size from the 1.1 lift.
                dropped->setTransform(CGAffineTransformMakeScale(1.0, 1.0));
                if (slot) {
                    dropped->setCenter(slot->center());
                }
            }
        },
        [weakSelf, weakCopy, indexPath](bool) {
            auto layout = weakSelf.lock();
            if (!layout) {
                return;
            }
            // The copy that was dropped goes; a drag begun since has a copy of its own,
            // which stays.
            if (auto dropped = weakCopy.lock()) {
                dropped->removeFromSuperview();
                if (layout->currentView_ == dropped) {
                    layout->currentView_.reset();
                }
            }
            // With no selection left, the next layout pass shows the cell again.
            layout->invalidateLayout();
            if (auto* listener = layout->delegate()) {
                listener->collectionViewLayoutDidEndDraggingItemAtIndexPath(
                    layout->collectionView(), layout.get(), indexPath);
            }
        });
}

void VornReorderableCollectionViewFlowLayout::handlePanGesture(UIGestureRecognizer* recognizer) {
    UICollectionView* view = collectionView();
    if (!recognizer || !view) {
        return;
    }
    switch (recognizer->state()) {
        case UIGestureRecognizerStateBegan:
        case UIGestureRecognizerStateChanged: {
            const auto* pan = static_cast<UIPanGestureRecognizer*>(recognizer);
            // The translation counts from where the pan began, so it is added to the start centre
            // and not to the copy's last position.
            panTranslationInCollectionView_ = pan->translationInView(view);
            const CGPoint center{currentViewCenter_.x + panTranslationInCollectionView_.x,
                                 currentViewCenter_.y + panTranslationInCollectionView_.y};
            if (currentView_) {
                currentView_->setCenter(center);
            }
            // A move over another item is handled first, then edgeTest receives the same new
            // centre.
            invalidateLayoutIfNecessary();
            edgeTest(center);
            break;
        }
        case UIGestureRecognizerStateEnded:
        case UIGestureRecognizerStateCancelled:
            // The scroll timer is invalidated when the pan stops; the drop itself waits for the
            // long press to end.
            invalidatesScrollTimer();
            break;
        default:
            break;
    }
}

void VornReorderableCollectionViewFlowLayout::invalidateLayoutIfNecessary() {
    UICollectionView* view = collectionView();
    if (!view || !currentView_ || !selectedItemIndexPath_) {
        return;
    }
    // The hit test uses the copy's centre, so another item is taken over once the copy's middle is
    // above it; a gap between items, or the item's own slot, changes nothing.
    const NSIndexPathOrNone target = view->indexPathForItemAtPoint(currentView_->center());
    const NSIndexPath previous = *selectedItemIndexPath_;
    if (!target || *target == previous) {
        return;
    }
    const NSIndexPath next = *target;
    VornReorderableCollectionViewDataSource* source = dataSource();
    // A refusal leaves the selection as it was, and the next pan move asks again.
    if (source && !source->collectionViewItemAtIndexPathCanMoveToIndexPath(view, previous, next)) {
        return;
    }
    // Moved before the grid updates, so the cell arriving at next is the one that stays hidden.
    selectedItemIndexPath_ = next;
    if (source) {
        // The data source moves its entry now, so the item counts already match the delete and
        // insert below.
        source->collectionViewItemAtIndexPathWillMoveToIndexPath(view, previous, next);
    }
    auto weakSelf = weakSelfAs<VornReorderableCollectionViewFlowLayout>();
    try {
        view->performBatchUpdatesCompletion(
            [weakSelf, previous, next] {
                auto layout = weakSelf.lock();
                if (!layout || !layout->collectionView()) {
                    return;
                }
                // A delete at the old place and an insert at the new one, which the grid animates
                // as the item moving; the data is not touched here.
                layout->collectionView()->deleteItemsAtIndexPaths({previous});
                layout->collectionView()->insertItemsAtIndexPaths({next});
            },
            [weakSelf, previous, next](bool) {
                auto layout = weakSelf.lock();
                if (!layout || !layout->collectionView()) {
                    return;
                }
                if (auto* source = layout->dataSource()) {
                    source->collectionViewItemAtIndexPathDidMoveToIndexPath(
                        layout->collectionView(), previous, next);
                }
            });
    } catch (const std::logic_error&) {
        // A data source that did not move its entry across sections leaves counts that do
        // not add up; the collection view has reloaded everything from the data source
        // instead, and the drag goes on from there rather than ending the program.
    }
}

void VornReorderableCollectionViewFlowLayout::handleApplicationWillResignActive(
    const NSNotification& /*notification*/) {
    // Switching the pan off and on cancels it, which stops auto-scroll; the long press and
    // the drag stay as they are.
    if (panGestureRecognizer_) {
        panGestureRecognizer_->setEnabled(false);
        panGestureRecognizer_->setEnabled(true);
    }
}
