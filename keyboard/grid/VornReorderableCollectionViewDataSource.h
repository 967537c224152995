#pragma once

#include "foundation/NSIndexPath.h"
#include "uikit/UICollectionViewDataSource.h"

// What the reorderable layout asks of the collection view's data source during a drag.
// Every message is optional: the defaults are what a data source that does not answer
// means, so an unanswered permission counts as yes and an unanswered notice does nothing.
// A data source that is not of this class is treated as answering none of them.
class VornReorderableCollectionViewDataSource : public UICollectionViewDataSource {
public:
    // Asked when a long press begins over an item; no: no drag starts.
    virtual bool collectionViewCanMoveItemAtIndexPath(UICollectionView* /*collectionView*/,
                                                      const NSIndexPath& /*indexPath*/) {
        return true;
    }
    // Asked while the dragged item is over another item; no: it stays where it is for now
    // (and is asked again at the next move).
    virtual bool collectionViewItemAtIndexPathCanMoveToIndexPath(
        UICollectionView* /*collectionView*/, const NSIndexPath& /*from*/,
        const NSIndexPath& /*to*/) {
        return true;
    }
    // A move was accepted, before the grid updates: remove the entry at from from the
    // model and insert it at to. The layout itself never changes the data.
    virtual void collectionViewItemAtIndexPathWillMoveToIndexPath(
        UICollectionView* /*collectionView*/, const NSIndexPath& /*from*/,
        const NSIndexPath& /*to*/) {}
    // The grid's update for that move has completed.
    virtual void collectionViewItemAtIndexPathDidMoveToIndexPath(
        UICollectionView* /*collectionView*/, const NSIndexPath& /*from*/,
        const NSIndexPath& /*to*/) {}
};
