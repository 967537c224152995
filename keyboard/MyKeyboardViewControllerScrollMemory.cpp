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
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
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

void MyKeyboardViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (!initialScrollDone_) {
        initialScrollDone_ = true;
        NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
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
    if (lastIndexPath_->section < 0 || lastIndexPath_->section >= grid.numberOfSections()) {
        return;
    }
    if (lastIndexPath_->item < 0 ||
        lastIndexPath_->item >= grid.numberOfItemsInSection(lastIndexPath_->section)) {
        return;
    }
    grid.scrollToItemAtIndexPathAtScrollPositionAnimated(*lastIndexPath_,
                                                         UICollectionViewScrollPositionTop, false);
}
