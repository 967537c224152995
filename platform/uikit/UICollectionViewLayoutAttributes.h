#pragma once

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"

enum UICollectionElementCategory : long {
    UICollectionElementCategoryCell = 0,
    UICollectionElementCategorySupplementaryView = 1,
    UICollectionElementCategoryDecorationView = 2,
};

// Where a layout puts one element of a collection view, and how it looks there. A plain
// value: layouts hand out copies, and a subclass may copy and change them (a dragged
// item hidden, a lifted one scaled). The frame is derived from the centre and the size,
// without the transform, as a view's frame would be before it is transformed.
class UICollectionViewLayoutAttributes {
public:
    UICollectionViewLayoutAttributes() = default;
    static UICollectionViewLayoutAttributes layoutAttributesForCellWithIndexPath(
        const NSIndexPath& indexPath);

    const NSIndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const NSIndexPath& indexPath) { indexPath_ = indexPath; }

    CGRect frame() const;
    void setFrame(CGRect frame);
    CGPoint center() const { return center_; }
    void setCenter(CGPoint center) { center_ = center; }
    CGSize size() const { return size_; }
    void setSize(CGSize size) { size_ = size; }
    // The bounds a cell gets: the size at the origin.
    CGRect bounds() const { return {{0, 0}, size_}; }

    CGAffineTransform transform() const { return transform_; }
    void setTransform(CGAffineTransform transform) { transform_ = transform; }
    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat alpha) { alpha_ = alpha; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Elements with a higher index are shown in front of those with a lower one.
    long zIndex() const { return zIndex_; }
    void setZIndex(long zIndex) { zIndex_ = zIndex; }

    UICollectionElementCategory representedElementCategory() const { return category_; }
    void setRepresentedElementCategory(UICollectionElementCategory category) {
        category_ = category;
    }

    bool operator==(const UICollectionViewLayoutAttributes&) const;

private:
    NSIndexPath indexPath_;
    CGPoint center_{};
    CGSize size_{};
    CGAffineTransform transform_ = CGAffineTransformIdentity;
    CGFloat alpha_ = 1;
    bool hidden_ = false;
    long zIndex_ = 0;
    UICollectionElementCategory category_ = UICollectionElementCategoryCell;
};
