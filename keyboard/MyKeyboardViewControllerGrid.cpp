// Coming up, the grid's sections and items in each mode, what a tap on a key does, the
// feedback that every tap shows, and the jump to a section from the index strip.

#include "editor/CharacterEditor.h"
#include "grid/QelCollectionViewCell.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/KeyFeedbackAnimation.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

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
    connectComposer();
    setupCharacters();
}

void MyKeyboardViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    composer_.hide(false);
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

const std::vector<std::string>& MyKeyboardViewController::shownRecents() {
    // The grid shows the list as it was when the grid was last loaded: a key typed from it
    // goes to the front of the list, but the keys stay where the finger found them until
    // the grid is loaded again.
    if (!shownRecents_) {
        shownRecents_ = historyCharacterArray();
    }
    return *shownRecents_;
}

void MyKeyboardViewController::reloadGrid() {
    shownRecents_.reset();
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
}

KeyboardContent MyKeyboardViewController::content() const {
    return KeyboardModeTable::row(keyboardState_).content;
}

long MyKeyboardViewController::numberOfSectionsInCollectionView(UICollectionView*) {
    if (content() == KeyboardContent::Catalogue) {
        return static_cast<long>(shownCatalogue().sections().size());
    }
    return 1;
}

long MyKeyboardViewController::collectionViewNumberOfItemsInSection(UICollectionView*,
                                                                    long section) {
    switch (content()) {
        case KeyboardContent::Catalogue: {
            const auto& sections = shownCatalogue().sections();
            if (section < 0 || section >= static_cast<long>(sections.size())) {
                return 0;
            }
            return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
        }
        case KeyboardContent::RecentlyUsed: {
            const auto count = static_cast<long>(shownRecents().size());
            return count > 0 ? count + 1 : 0;
        }
        case KeyboardContent::Favorites:
            return static_cast<long>(favoritesCharacterArray().size());
    }
    return 0;
}

bool MyKeyboardViewController::isTrashKey(const NSIndexPath& indexPath) {
    return content() == KeyboardContent::RecentlyUsed &&
           indexPath.item >= static_cast<long>(shownRecents().size());
}

std::string MyKeyboardViewController::itemTextAtIndexPath(const NSIndexPath& indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.item);
    switch (content()) {
        case KeyboardContent::Catalogue:
            return shownCatalogue()
                .sections()
                .at(static_cast<std::size_t>(indexPath.section))
                .at(item);
        case KeyboardContent::RecentlyUsed:
            return isTrashKey(indexPath) ? std::string() : shownRecents().at(item);
        case KeyboardContent::Favorites:
            return favoritesCharacterArray().at(item);
    }
    return {};
}

KeyboardKeyQuery MyKeyboardViewController::keyQuery() {
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    auto text = [weakSelf](const NSIndexPath& indexPath) -> std::optional<std::string> {
        const auto self = weakSelf.lock();
        UICollectionView* grid = self ? self->characterCollectionView_.get() : nullptr;
        if (!grid || indexPath.section < 0 || indexPath.item < 0 ||
            indexPath.section >= self->numberOfSectionsInCollectionView(grid) ||
            indexPath.item >= self->collectionViewNumberOfItemsInSection(grid, indexPath.section)) {
            return std::nullopt;
        }
        return self->itemTextAtIndexPath(indexPath);
    };
    auto mode = [weakSelf] {
        const auto self = weakSelf.lock();
        return self ? self->keyboardState_ : KeyboardMode::NORMAL;
    };
    return KeyboardKeyQuery(view(), characterCollectionView_, std::move(text), std::move(mode));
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
    const std::string text = itemTextAtIndexPath(indexPath);
    if (characterCollectionView_) {
        KeyFeedbackAnimation::tap(*view(), *characterCollectionView_, *cell);
    }

    if (isTrashKey(indexPath)) {
        clearRecentlyUsedCharacters();
        return;
    }
    if (content() == KeyboardContent::RecentlyUsed) {
        lists_.forgetTrashTap();
        showTopLabelTextForMode(keyboardState_);
    }
    if (KeyboardModeTable::row(keyboardState_).keysEditable) {
        deleteFavoriteAtIndexPath(text, indexPath);
        return;
    }
    if (composer_.isOpen()) {
        composer_.type(text);
        return;
    }
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(this, text);
    }
    recordRecentlyUsedCharacter(text);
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
