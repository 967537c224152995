// Coming up, the grid's sections and items in each mode, what a tap on a key does, the
// feedback that every tap shows, and the jump to a section from the index strip.
#include <cmath>

#include "editor/CharacterEditor.h"
#include "grid/QelCollectionViewCell.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/KeyFeedback.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

namespace {}  // namespace

void MyKeyboardViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    loadLastKeyboardState();
    setupUIPositions();
    if (characterCollectionView_) {
        characterCollectionView_->registerNibForCellWithReuseIdentifier(
            UINib::nibWithNibNameBundle("QelCollectionViewCell", nullptr), "character");
    }
    if (indexView_) {
        indexView_->addTargetActionForControlEvents(weak_from_this(),
                                                    methodForSelector("indexViewValueChanged:"),
                                                    UIControlEventValueChanged);
    }
    if (characterEditor_) {
        characterEditor_->setDelegate(this);
    }
    setupCharacters();
}

void MyKeyboardViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    hideCustomCharacterViewWithAnimation(false);
    updateButtonState();
}

void MyKeyboardViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
}

void MyKeyboardViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // Nothing may go on deleting with no finger on the delete key.
    backKeyTouchCancel(nullptr);
    storeLastScollPosition();
}

// The grid's data source ----------------------------------------------------------------

long MyKeyboardViewController::numberOfSectionsInCollectionView(UICollectionView*) {
    if (keyboardState_ == KeyboardMode::NORMAL) {
        return static_cast<long>(shownCatalogue().sections().size());
    }
    return 1;
}

long MyKeyboardViewController::collectionViewNumberOfItemsInSection(UICollectionView*,
                                                                    long section) {
    switch (keyboardState_) {
        case KeyboardMode::NORMAL: {
            const auto& sections = shownCatalogue().sections();
            if (section < 0 || section >= static_cast<long>(sections.size())) {
                return 0;
            }
            return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
        }
        case KeyboardMode::HISTORY: {
            const auto count = static_cast<long>(historyCharacterArray().size());
            return count > 0 ? count + 1 : 0;
        }
        case KeyboardMode::FAVORITES:
        case KeyboardMode::FAVORITES_EDIT:
            return static_cast<long>(favoritesCharacterArray().size());
    }
    return 0;
}

bool MyKeyboardViewController::isTrashKey(const NSIndexPath& indexPath) {
    return keyboardState_ == KeyboardMode::HISTORY &&
           indexPath.item >= static_cast<long>(historyCharacterArray().size());
}

std::string MyKeyboardViewController::itemTextAtIndexPath(const NSIndexPath& indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.item);
    switch (keyboardState_) {
        case KeyboardMode::NORMAL:
            return shownCatalogue()
                .sections()
                .at(static_cast<std::size_t>(indexPath.section))
                .at(item);
        case KeyboardMode::HISTORY:
            return isTrashKey(indexPath) ? std::string() : historyCharacterArray().at(item);
        case KeyboardMode::FAVORITES:
        case KeyboardMode::FAVORITES_EDIT:
            return favoritesCharacterArray().at(item);
    }
    return {};
}

// A tap ---------------------------------------------------------------------------------

void MyKeyboardViewController::collectionViewDidSelectItemAtIndexPath(
    UICollectionView* collectionView, const NSIndexPath& indexPath) {
    auto cell = collectionView->cellForItemAtIndexPath(indexPath);
    if (!cell) {
        return;
    }
    cell->setSelectedBackgroundView(std::make_shared<UIImageView>(UIImage::imageNamed(
        KeyboardTheme::forAppearance(darkModeEnable_).pressedCharacterKeyBackground)));
    std::string text;
    if (auto* label = QelCollectionViewCell::characterLabelOfCell(cell.get())) {
        text = label->text();
    }
    runKeyPressFeedback(*cell);

    if (keyboardState_ == KeyboardMode::HISTORY) {
        if (indexPath.item == static_cast<long>(historyCharacterArray().size())) {
            clearRecentlyUsedCharacters();
            return;
        }
        confirmClearHistory_ = false;
        showTopLabelTextForMode(KeyboardMode::HISTORY);
    }
    if (keyboardState_ == KeyboardMode::FAVORITES_EDIT) {
        deleteFavoriteAtIndexPath(text, indexPath);
        return;
    }
    if (customCharacterEntryActive_) {
        if (characterEditor_) {
            characterEditor_->addCharacterWithCharacter(text);
        }
        return;
    }
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(this, text);
    }
    recordRecentlyUsedCharacter(text);
}

CGRect MyKeyboardViewController::keyRectangleInKeyboard(const UICollectionViewCell& cell) const {
    const CGRect cellFrame = cell.frame();
    const CGRect gridFrame = characterCollectionView_->frame();
    // The grid scrolls vertically, so only its vertical offset moves the key.
    return CGRectMake(std::trunc(cellFrame.origin.x + gridFrame.origin.x),
                      std::trunc(cellFrame.origin.y - characterCollectionView_->contentOffset().y +
                                 gridFrame.origin.y),
                      std::trunc(cellFrame.size.width), std::trunc(cellFrame.size.height));
}

std::shared_ptr<UIImageView> MyKeyboardViewController::snapshotOfCell(UICollectionViewCell& cell) {
    UIGraphicsBeginImageContextWithOptions(cell.bounds().size, false, 0.0);
    if (CGContext* context = UIGraphicsGetCurrentContext()) {
        cell.layer().renderInContext(*context);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return std::make_shared<UIImageView>(image);
}

void MyKeyboardViewController::runKeyPressFeedback(UICollectionViewCell& cell) {
    const CGRect rest = keyRectangleInKeyboard(cell);
    auto imageView = snapshotOfCell(cell);
    imageView->setFrame(rest);
    view()->addSubview(imageView);

    const CGRect grown = KeyFeedback::grownKeyRect(rest);
    std::weak_ptr<UIImageView> weakImage = imageView;
    std::weak_ptr<UICollectionViewCell> weakCell =
        std::static_pointer_cast<UICollectionViewCell>(cell.shared_from_this());
    UIView::animateWithDurationAnimationsCompletion(
        KeyFeedback::kGrowDuration,
        [weakImage, grown] {
            if (auto image = weakImage.lock()) {
                image->setFrame(grown);
            }
        },
        [weakImage, weakCell, rest](bool) {
            UIView::animateWithDurationAnimationsCompletion(
                KeyFeedback::kSettleDuration,
                [weakImage, rest] {
                    if (auto image = weakImage.lock()) {
                        image->setFrame(rest);
                    }
                },
                [weakImage, weakCell](bool) {
                    if (auto cell = weakCell.lock()) {
                        cell->setSelectedBackgroundView(nullptr);
                    }
                    if (auto image = weakImage.lock()) {
                        image->removeFromSuperview();
                    }
                });
        });
}

// The index strip -----------------------------------------------------------------------

void MyKeyboardViewController::indexViewValueChanged(NSObject* /*sender*/) {
    if (!indexView_ || !characterCollectionView_) {
        return;
    }
    const auto position = static_cast<std::size_t>(indexView_->currentIndex());
    const std::vector<long>& lookup = shownCatalogue().sectionIndexLookup();
    if (position >= lookup.size()) {
        return;
    }
    const NSIndexPath target{lookup[position], 0};
    // The strip comes within reach at the start of the slide back to the catalogue, while
    // the grid still shows another mode's list, where a title's section means nothing.
    UICollectionView* grid = characterCollectionView_.get();
    if (target.section < 0 || target.section >= numberOfSectionsInCollectionView(grid) ||
        target.item >= collectionViewNumberOfItemsInSection(grid, target.section)) {
        return;
    }
    if (collectionViewCellForItemAtIndexPath(grid, target)) {
        characterCollectionView_->scrollToItemAtIndexPathAtScrollPositionAnimated(
            target, UICollectionViewScrollPositionTop, false);
    }
}
