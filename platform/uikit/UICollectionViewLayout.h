#pragma once

#include <optional>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "foundation/NSObject.h"
#include "uikit/UICollectionViewLayoutAttributes.h"

class UICollectionView;

// Decides where a collection view's items go. The collection view owns its layout and
// asks it, at each layout pass, for the attributes of the elements in the area it shows.
// A layout computes its tables in prepareLayout, which runs once after every
// invalidation, before the first query; the queries only read those tables.
class UICollectionViewLayout : public NSObject {
public:
    UICollectionViewLayout() = default;
    ~UICollectionViewLayout() override;

    // Computes what the queries need. Subclasses call the base.
    virtual void prepareLayout() {}
    virtual CGSize collectionViewContentSize() const { return CGSizeZero; }
    // The attributes of every element whose frame meets the rectangle (in the collection
    // view's content coordinates), in no promised order.
    virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        CGRect rect) const;
    // None for an index path the layout has no item for.
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const NSIndexPath& indexPath) const;

    // Makes the next layout pass prepare the layout again (asking the data source and
    // the delegate again), and asks the collection view for that pass.
    virtual void invalidateLayout();
    bool needsPrepare() const { return needsPrepare_; }
    // Prepares the layout when it was invalidated since it was last prepared.
    void prepareLayoutIfNeeded();

    // The collection view that shows this layout; not owned (it owns the layout).
    UICollectionView* collectionView() const { return collectionView_; }

protected:
    // Told after the layout was attached to a collection view or detached from it;
    // collectionView() gives the new one (null when detached). A layout that sets up
    // recognisers or observers on its collection view does that here.
    virtual void collectionViewDidChange() {}

private:
    friend class UICollectionView;
    void setCollectionView(UICollectionView* collectionView);

    UICollectionView* collectionView_ = nullptr;
    bool needsPrepare_ = true;
};
