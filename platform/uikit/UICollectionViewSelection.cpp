// Selection of UICollectionView: a finger down on a cell highlights it; lifting the
// finger on it selects the item, unless the finger scrolled the view or a recogniser
// took the touch (the view then hears touchesCancelled). Cells pass their touches up
// the responder chain, so the collection view hears touches on any cell.

#include <iterator>

#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewDelegate.h"
#include "uikit/UITouch.h"

namespace {

// Takes the first touch in the set's own order, or null for an empty set, so every caller checks
// before use.
const UITouch* firstTouch(const UITouchSet& touches) {
    return touches.empty() ? nullptr : touches.begin()->get();
}

}  // namespace

void UICollectionView::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* /*event*/) {
    // Clears any highlight left from an earlier touch before deciding whether this touch
    // highlights anything.
    unhighlight();
    const UITouch* touch = firstTouch(touches);
    if (!allowsSelection_ || !touch) {
        return;
    }
    // A point on no item leaves nothing highlighted, so the touch-up that follows selects nothing.
    const auto path = indexPathForItemAtPoint(touch->locationInView(this));
    if (!path) {
        return;
    }
    const auto cell = cellForItemAtIndexPath(*path);
    // An item that gets no cell back, or that the delegate refuses, stays unhighlighted. Only
    // highlighted_ carries the item on to touchesEnded.
    if (!cell ||
        (delegate_ && !delegate_->collectionViewShouldHighlightItemAtIndexPath(this, *path))) {
        return;
    }
    highlighted_ = path;
    cell->setHighlighted(true);
}

void UICollectionView::touchesMovedWithEvent(const UITouchSet& touches, UIEvent* /*event*/) {
    const UITouch* touch = firstTouch(touches);
    if (!highlighted_ || !touch) {
        return;
    }
    // A finger that scrolls or leaves the item gives up the tap.
    if (didScrollDuringCurrentTouch() ||
        indexPathForItemAtPoint(touch->locationInView(this)) != highlighted_) {
        unhighlight();
    }
}

void UICollectionView::touchesEndedWithEvent(const UITouchSet& /*touches*/, UIEvent* /*event*/) {
    // Copied before unhighlight resets highlighted_.
    const auto path = highlighted_;
    unhighlight();
    // Any scroll during the touch drops the tap, even if the finger came back onto the item.
    if (!path || didScrollDuringCurrentTouch()) {
        return;
    }
    selectItemAsTapped(*path);
}

void UICollectionView::selectItemAsTapped(const NSIndexPath& indexPath) {
    if (delegate_ && !delegate_->collectionViewShouldSelectItemAtIndexPath(this, indexPath)) {
        return;
    }
    // Gives single selection from a tap: every other selected item is deselected and reported
    // before the tapped one is selected. The loop runs over a returned vector, so deselecting
    // inside it does not iterate selected_ while it changes.
    for (const NSIndexPath& other : indexPathsForSelectedItems()) {
        if (other != indexPath) {
            deselectItemAtIndexPathAnimated(other, false);
            if (delegate_) {
                delegate_->collectionViewDidDeselectItemAtIndexPath(this, other);
            }
        }
    }
    // Passing ScrollPositionNone means a tap never scrolls the view.
    selectItemAtIndexPathAnimatedScrollPosition(indexPath, false,
                                                UICollectionViewScrollPositionNone);
    if (delegate_) {
        delegate_->collectionViewDidSelectItemAtIndexPath(this, indexPath);
    }
}

void UICollectionView::touchesCancelledWithEvent(const UITouchSet& /*touches*/,
                                                 UIEvent* /*event*/) {
    unhighlight();
}

void UICollectionView::unhighlight() {
    if (!highlighted_) {
        return;
    }
    // If no cell is returned for the item, only the stored path is cleared.
    if (const auto cell = cellForItemAtIndexPath(*highlighted_)) {
        cell->setHighlighted(false);
    }
    highlighted_.reset();
}

std::vector<NSIndexPath> UICollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

void UICollectionView::selectItemAtIndexPathAnimatedScrollPosition(const NSIndexPath& indexPath,
                                                                   bool animated,
                                                                   unsigned scrollPosition) {
    // An item outside 0 to count-1 of its section is ignored, and nothing is stored or scrolled.
    if (indexPath.item < 0 || indexPath.item >= numberOfItemsInSection(indexPath.section)) {
        return;
    }
    selected_.insert(indexPath);
    // The path is recorded even when no cell is returned for it.
    if (const auto cell = cellForItemAtIndexPath(indexPath)) {
        cell->setSelected(true);
    }
    if (scrollPosition != UICollectionViewScrollPositionNone) {
        scrollToItemAtIndexPathAtScrollPositionAnimated(indexPath, scrollPosition, animated);
    }
}

void UICollectionView::deselectItemAtIndexPathAnimated(const NSIndexPath& indexPath,
                                                       bool /*animated*/) {
    // Deselecting an item that is not selected does nothing, and the animated flag is never used.
    if (selected_.erase(indexPath) == 0) {
        return;
    }
    if (const auto cell = cellForItemAtIndexPath(indexPath)) {
        cell->setSelected(false);
    }
}
