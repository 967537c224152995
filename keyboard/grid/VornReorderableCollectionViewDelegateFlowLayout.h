#pragma once

#include "foundation/NSIndexPath.h"
#include "uikit/UICollectionViewDelegateFlowLayout.h"

// What the reorderable layout tells the collection view's delegate of a drag's start and
// end. Every message is optional; a delegate that is not of this class hears none.
class VornReorderableCollectionViewDelegateFlowLayout : public UICollectionViewDelegateFlowLayout {
public:
    // The item was chosen, before its floating copy is built.
    virtual void collectionViewLayoutWillBeginDraggingItemAtIndexPath(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        const NSIndexPath& /*indexPath*/) {}
    // The lift animation has completed; none when the drag had already ended by then.
    virtual void collectionViewLayoutDidBeginDraggingItemAtIndexPath(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        const NSIndexPathOrNone& /*indexPath*/) {}
    // The finger was released, before the drop animation, with the item's final place.
    virtual void collectionViewLayoutWillEndDraggingItemAtIndexPath(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        const NSIndexPath& /*indexPath*/) {}
    // The drop animation has completed; the item shows in its slot again.
    virtual void collectionViewLayoutDidEndDraggingItemAtIndexPath(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        const NSIndexPath& /*indexPath*/) {}
};
