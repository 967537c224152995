// Where the user was in the grid: stored when the grid is left, restored at start and on
// the return to the catalogue.
#include <algorithm>

#include "foundation/NSTimer.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"

namespace {
const char* const kSectionKey = "lastVisibleSection";
const char* const kItemKey = "lastVisibleItem";
constexpr NSTimeInterval kInitialScrollDelay = 0.1;
}  // namespace

void MyKeyboardViewController::storeLastScollPosition() {
    NSUserDefaults& store = store_;
    const auto visible = characterCollectionView_
                             ? characterCollectionView_->indexPathsForVisibleItems()
                             : std::vector<NSIndexPath>{};
    if (!visible.empty()) {
        // The two minima are taken separately: the start of the topmost section shown.
        long section = visible.front().section;
        long item = visible.front().item;
        for (const NSIndexPath& path : visible) {
            section = std::min(section, path.section);
            item = std::min(item, path.item);
        }
        lastIndexPath_ = NSIndexPath{section, item};
        store.setObjectForKey(PlistValue(section), kSectionKey);
        store.setObjectForKey(PlistValue(item), kItemKey);
    } else {
        store.setObjectForKey(std::nullopt, kSectionKey);
        store.setObjectForKey(std::nullopt, kItemKey);
    }
    store.synchronize();
}

void MyKeyboardViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    // The first layout measures the keys, for which the fonts must be ready anyway; what
    // can be drawn is found with them, and the strip gets its titles before it is laid out.
    shownCatalogue();
}

void MyKeyboardViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (!initialScrollDone_) {
        initialScrollDone_ = true;
        NSUserDefaults& store = store_;
        const auto section = store.integerForKey(kSectionKey);
        const auto item = store.integerForKey(kItemKey);
        if (section && item) {
            lastIndexPath_ = NSIndexPath{static_cast<long>(*section), static_cast<long>(*item)};
            initialScrollTimer_ =
                NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
                    kInitialScrollDelay, selfAs<MyKeyboardViewController>(),
                    &MyKeyboardViewController::scrollToLastLocation, {}, false);
        }
    }
    if (customCharacterEntryActive_) {
        showCustomCharacterView();
    }
}

void MyKeyboardViewController::scrollToLastLocation() {
    if (!lastIndexPath_ || !characterCollectionView_) {
        return;
    }
    UICollectionView& grid = *characterCollectionView_;
    std::optional<NSIndexPath> target = lastIndexPath_;
    if (keyboardState_ == KeyboardMode::NORMAL) {
        // A position kept while more keys were shown (other fonts, an older catalogue) is
        // brought within the keys shown now.
        target = shownCatalogue().clamped(*lastIndexPath_);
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
