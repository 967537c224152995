#pragma once

#include "foundation/NSIndexPath.h"

class UICollectionView;
class UICollectionViewCell;
class UIScrollView;

// What a collection view tells about the user's work with its items; every message is
// optional. Held as a plain pointer, like the data source.
class UICollectionViewDelegate {
public:
    virtual ~UICollectionViewDelegate() = default;

    virtual bool collectionViewShouldHighlightItemAtIndexPath(UICollectionView* /*collectionView*/,
                                                              const NSIndexPath& /*indexPath*/) {
        return true;
    }
    virtual bool collectionViewShouldSelectItemAtIndexPath(UICollectionView* /*collectionView*/,
                                                           const NSIndexPath& /*indexPath*/) {
        return true;
    }
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView* /*collectionView*/,
                                                        const NSIndexPath& /*indexPath*/) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(UICollectionView* /*collectionView*/,
                                                          const NSIndexPath& /*indexPath*/) {}
    // Before a cell is shown for the item, after the data source configured it.
    virtual void collectionViewWillDisplayCellForItemAtIndexPath(
        UICollectionView* /*collectionView*/, UICollectionViewCell* /*cell*/,
        const NSIndexPath& /*indexPath*/) {}
    // As a scroll view's delegate: after every change of the content offset.
    virtual void scrollViewDidScroll(UIScrollView* /*scrollView*/) {}
};
