/*
 * Builds cell attributes and converts between the stored centre and size and a frame rectangle.
 * Equality compares every stored field, so two attributes that differ only in hidden or zIndex are
 * unequal.
 */
#include "uikit/UICollectionViewLayoutAttributes.h"

UICollectionViewLayoutAttributes
UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const NSIndexPath& indexPath) {
    UICollectionViewLayoutAttributes attributes;
    attributes.setIndexPath(indexPath);
    return attributes;
}

CGRect UICollectionViewLayoutAttributes::frame() const {
    // The origin is the centre minus half the size: centre (50, 20) with size 40×10 gives a frame
    // at (30, 15).
    return {{center_.x - size_.width / 2, center_.y - size_.height / 2}, size_};
}

void UICollectionViewLayoutAttributes::setFrame(CGRect frame) {
    size_ = frame.size;
    center_ = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

bool UICollectionViewLayoutAttributes::operator==(
    const UICollectionViewLayoutAttributes& other) const {
    return indexPath_ == other.indexPath_ && center_ == other.center_ && size_ == other.size_ &&
           transform_ == other.transform_ && alpha_ == other.alpha_ && hidden_ == other.hidden_ &&
           zIndex_ == other.zIndex_ && category_ == other.category_;
}
