/*
 * Keeps the invalidation flag and the attached collection view that decide when prepareLayout
 * runs; the base queries return nothing.
 */
#include "uikit/UICollectionViewLayout.h"

#include "uikit/UICollectionView.h"

UICollectionViewLayout::~UICollectionViewLayout() = default;

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForElementsInRect(CGRect /*rect*/) const {
    return {};
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& /*indexPath*/) const {
    return std::nullopt;
}

void UICollectionViewLayout::invalidateLayout() {
    needsPrepare_ = true;
    // A detached layout only marks itself; attaching it later marks it again anyway.
    if (collectionView_) {
        collectionView_->setNeedsLayout();
    }
}

void UICollectionViewLayout::prepareLayoutIfNeeded() {
    if (!needsPrepare_) {
        return;
    }
    // Cleared first, so that a prepareLayout that invalidates again is heard.
    needsPrepare_ = false;
    prepareLayout();
}

void UICollectionViewLayout::setCollectionView(UICollectionView* collectionView) {
    if (collectionView == collectionView_) {
        return;
    }
    collectionView_ = collectionView;
    // The tables describe the previous view, so a new one needs a fresh prepare; the hook runs
    // after the pointer changes, so it sees the new view.
    needsPrepare_ = true;
    collectionViewDidChange();
}
