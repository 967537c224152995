#pragma once

#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIEdgeInsets.h"

// The grid's flow layout, which will let a key be dragged to a new place while the
// favourites are edited. For now it carries the auto-scroll settings of that drag: how
// fast the grid scrolls, and how near an edge the dragged key must be to start it.
class VornReorderableCollectionViewFlowLayout : public UICollectionViewFlowLayout {
public:
    static constexpr CGFloat kDefaultScrollingSpeed = 300;
    static constexpr CGFloat kDefaultScrollingTriggerEdgeInset = 50;

    VornReorderableCollectionViewFlowLayout() = default;
    ~VornReorderableCollectionViewFlowLayout() override;

    // Points per second.
    CGFloat scrollingSpeed() const { return scrollingSpeed_; }
    void setScrollingSpeed(CGFloat speed) { scrollingSpeed_ = speed; }
    UIEdgeInsets scrollingTriggerEdgeInsets() const { return scrollingTriggerEdgeInsets_; }
    void setScrollingTriggerEdgeInsets(UIEdgeInsets insets) {
        scrollingTriggerEdgeInsets_ = insets;
    }

private:
    CGFloat scrollingSpeed_ = kDefaultScrollingSpeed;
    UIEdgeInsets scrollingTriggerEdgeInsets_{
        kDefaultScrollingTriggerEdgeInset, kDefaultScrollingTriggerEdgeInset,
        kDefaultScrollingTriggerEdgeInset, kDefaultScrollingTriggerEdgeInset};
};
