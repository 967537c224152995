// Where the user was in the grid: stored when the grid is left, restored at start and on
// the return to the catalogue.
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"

void MyKeyboardViewController::storeLastScollPosition() {
    scrollMemory_.remember(characterCollectionView_
                               ? characterCollectionView_->indexPathsForVisibleItems()
                               : std::vector<NSIndexPath>{});
}

void MyKeyboardViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    // The first layout measures the keys, for which the fonts must be ready anyway; what
    // can be drawn is found with them, and the strip gets its titles before it is laid out.
    catalogue_.shown();
}

void MyKeyboardViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    scrollMemory_.restoreOnce([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->scrollToLastLocation();
        }
    });
    if (composer_.isOpen()) {
        composer_.show();
    }
}

void MyKeyboardViewController::scrollToLastLocation() {
    const std::optional<NSIndexPath>& position = scrollMemory_.position();
    if (!position || !characterCollectionView_) {
        return;
    }
    UICollectionView& grid = *characterCollectionView_;
    std::optional<NSIndexPath> target = position;
    if (keyboardState_ == KeyboardMode::NORMAL) {
        // A position kept while more keys were shown (other fonts, an older catalogue) is
        // brought within the keys shown now.
        target = catalogue_.shown().clamped(*position);
    }
    if (!target || target->section < 0 || target->section >= grid.numberOfSections()) {
        return;
    }
    if (target->item < 0 || target->item >= grid.numberOfItemsInSection(target->section)) {
        return;
    }
    grid.scrollToItemAtIndexPathAtScrollPositionAnimated(*target, UICollectionViewScrollPositionTop,
                                                         false);
}
