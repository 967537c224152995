// Where the user was in the grid: stored when the grid is left, restored at start and on
// the return to the catalogue.
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"

KeyboardScrollMemory& MyKeyboardViewController::scrollMemoryFor(KeyboardMode mode) {
    return mode == KeyboardMode::BROWSE ? browseMemory_ : scrollMemory_;
}

void MyKeyboardViewController::storeLastScollPosition() {
    scrollMemoryFor(keyboardState_)
        .remember(characterCollectionView_ ? characterCollectionView_->indexPathsForVisibleItems()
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
    const auto scrollBack = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->scrollToLastLocation();
        }
    };
    scrollMemory_.restoreOnce(scrollBack);
    if (keyboardState_ == KeyboardMode::BROWSE) {
        // Started among the blocks: they go back to where they were left.
        browseMemory_.restoreOnce(scrollBack);
    }
    details_.place();
    if (composer_.isOpen()) {
        composer_.show();
    }
    // A start among the blocks, or a new size, may show another block at the top.
    showBlockInSight();
}

void MyKeyboardViewController::scrollToLastLocation() {
    const std::optional<NSIndexPath> position = scrollMemoryFor(keyboardState_).position();
    if (!characterCollectionView_) {
        return;
    }
    if (!position) {
        // Blocks never browsed start at the first; the catalogue stays where it is.
        if (keyboardState_ == KeyboardMode::BROWSE) {
            characterCollectionView_->setContentOffset(CGPointZero);
        }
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
