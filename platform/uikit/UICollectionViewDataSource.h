#pragma once

#include <memory>

#include "foundation/NSIndexPath.h"

class UICollectionView;
class UICollectionViewCell;

// What a collection view shows: how many items, and a configured cell for each. The
// collection view holds its data source as a plain pointer; the data source outlives it
// or clears itself first.
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual long numberOfSectionsInCollectionView(UICollectionView* /*collectionView*/) {
        return 1;
    }
    virtual long collectionViewNumberOfItemsInSection(UICollectionView* collectionView,
                                                      long section) = 0;
    // A cell from dequeueReusableCellWithReuseIdentifierForIndexPath, configured for the
    // item.
    virtual std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* collectionView, const NSIndexPath& indexPath) = 0;
};
