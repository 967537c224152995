#pragma once

#include <optional>

#include "drawing/UIEdgeInsets.h"
#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "uikit/UICollectionViewDelegate.h"

class UICollectionViewLayout;

// A collection view delegate that a flow layout asks for per-item sizes and per-section
// spacing. The flow layout finds it by a dynamic_cast of the collection view's delegate;
// a message that answers none leaves the layout's own value.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* collectionView,
                                                              UICollectionViewLayout* layout,
                                                              const NSIndexPath& indexPath) = 0;
    virtual std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
        long /*section*/) {
        return std::nullopt;
    }
};
