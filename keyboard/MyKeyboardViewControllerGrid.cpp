// Coming up, what the grid shows in each mode, what a tap on a key does, the feedback that
// every tap shows, and the jump to a section from the index strip.

#include <algorithm>

#include "foundation/NSBundle.h"
#include "keyboard/KeyFeedbackAnimation.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UICollectionView.h"

void MyKeyboardViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    loadLastKeyboardState();
    chrome_.place(keyboardState_);
    gridSource_.connect(characterCollectionView_);
    if (indexView_) {
        indexView_->addTargetActionForControlEvents(weak_from_this(),
                                                    methodForSelector("indexViewValueChanged:"),
                                                    UIControlEventValueChanged);
    }
    connectComposer();
    connectDetails();
    // The lists and the catalogue tell what the grid must show again; their listeners die
    // with this controller, which owns them.
    lists_.setChangeListener([this] { gridSource_.contentChanged(); });
    search_.setChangeListener([this] { searchChanged(); });
    catalogue_.setShownListener([this](const ShownCatalogue* shown) {
        if (!shown) {
            gridSource_.contentChanged();
        }
        showIndexTitles(shown);
    });
    catalogue_.load(NSBundle::mainBundle());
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
    details_.close();
    storeLastScollPosition();
}

void MyKeyboardViewController::showIndexTitles(const ShownCatalogue* shown) {
    if (!indexView_) {
        return;
    }
    if (!shown) {
        // The strip gets its titles when what is shown is found, at the first layout.
        indexView_->setupControl();
    }
    if (keyboardState_ != KeyboardMode::BROWSE) {
        indexView_->setIndexTitles(shown ? shown->titles() : nullptr);
    }
}

void MyKeyboardViewController::showIndexTitlesForMode() {
    if (!indexView_) {
        return;
    }
    // Hundreds of blocks do not fit the strip; the catalogue's sections always had a label
    // each.
    indexView_->setGroupsEntries(keyboardState_ == KeyboardMode::BROWSE);
    if (keyboardState_ == KeyboardMode::BROWSE) {
        indexView_->setIndexTitles(blocks_.titles());
    } else if (const ShownCatalogue* shown = catalogue_.shownIfFound()) {
        indexView_->setIndexTitles(shown->titles());
    }
}

void MyKeyboardViewController::showBlockInSight() {
    if (keyboardState_ != KeyboardMode::BROWSE || !characterCollectionView_) {
        return;
    }
    UICollectionView& grid = *characterCollectionView_;
    const std::vector<NSIndexPath> visible = grid.indexPathsForItemsInRect(grid.bounds());
    const auto top = std::min_element(visible.begin(), visible.end());
    chrome_.showBlockName(blocks_.nameOf(top == visible.end() ? 0 : top->section));
}

void MyKeyboardViewController::keyboardGridDidScroll() {
    showBlockInSight();
}

// The grid's content -------------------------------------------------------------------

KeyboardGridContent MyKeyboardViewController::keyboardGridContent() {
    switch (KeyboardModeTable::row(keyboardState_).content) {
        case KeyboardContent::Catalogue:
            return KeyboardGridContent(catalogue_.shownSections());
        case KeyboardContent::RecentlyUsed:
            // The grid shows the list as it was when the grid was last loaded: a key typed
            // from it goes to the front of the list, but the keys stay where the finger found
            // them until the grid is loaded again.
            return KeyboardGridContent::list(lists_.recents(), true);
        case KeyboardContent::Favorites:
            return KeyboardGridContent::list(lists_.favorites());
        case KeyboardContent::SearchResults:
            return KeyboardGridContent::list(search_.results());
        case KeyboardContent::UnicodeBlocks:
            return KeyboardGridContent(blocks_.sections());
    }
    return {};
}

CGFloat MyKeyboardViewController::keyboardGridSideKeysInset() const {
    const UIView* holder = chrome_.rightButtonHolderView();
    return KeyboardModeTable::row(keyboardState_).sideKeysOverGrid && holder
               ? holder->bounds().size.width
               : 0;
}

void MyKeyboardViewController::reloadGrid() {
    gridSource_.contentChanged();
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
    keyFocus_.gridReloaded();
}

KeyboardKeyQuery MyKeyboardViewController::keyQuery() {
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    auto text = [weakSelf](const NSIndexPath& indexPath) -> std::optional<std::string> {
        const auto self = weakSelf.lock();
        if (!self || !self->characterCollectionView_) {
            return std::nullopt;
        }
        return self->gridSource_.content().textAt(indexPath);
    };
    auto mode = [weakSelf] {
        const auto self = weakSelf.lock();
        return self ? self->keyboardState_ : KeyboardMode::NORMAL;
    };
    return KeyboardKeyQuery(view(), characterCollectionView_, std::move(text), std::move(mode));
}

// A tap ---------------------------------------------------------------------------------

void MyKeyboardViewController::keyboardGridDidTapKey(UICollectionViewCell& cell,
                                                     const NSIndexPath& indexPath) {
    const KeyboardGridContent content = gridSource_.content();
    const std::string text = content.textAt(indexPath).value_or(std::string());
    const KeyboardModeRow& mode = KeyboardModeTable::row(keyboardState_);
    const bool types = !content.isTrashKey(indexPath) && !mode.keysEditable && !composer_.isOpen();
    // A key that types hands its text on before the feedback draws the key's picture, so
    // that the character reaches the application without waiting for the drawing.
    if (types && delegate_) {
        delegate_->MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(this, text);
    }
    if (characterCollectionView_) {
        KeyFeedbackAnimation::tap(*view(), *characterCollectionView_, cell);
    }
    if (content.isTrashKey(indexPath)) {
        clearRecentlyUsedCharacters();
        return;
    }
    if (mode.content == KeyboardContent::RecentlyUsed) {
        lists_.forgetTrashTap();
        chrome_.showTopLabelText(keyboardState_);
    }
    if (mode.keysEditable) {
        lists_.dropFavorite(text);
        if (characterCollectionView_) {
            characterCollectionView_->deleteItemsAtIndexPaths({indexPath});
        }
        lists_.saveFavorites();
        return;
    }
    if (composer_.isOpen()) {
        composer_.type(text);
        return;
    }
    lists_.recordTyped(text);
}

// The index strip -----------------------------------------------------------------------

void MyKeyboardViewController::indexViewValueChanged(NSObject* /*sender*/) {
    if (!indexView_ || !characterCollectionView_) {
        return;
    }
    // The strip goes to a section of the grid, which the details would hide.
    details_.close();
    const auto position = static_cast<std::size_t>(indexView_->currentIndex());
    // Among the blocks each entry is its own section; the catalogue's titles have a table.
    long section = static_cast<long>(position);
    if (keyboardState_ != KeyboardMode::BROWSE) {
        const std::vector<long>& lookup = catalogue_.shown().sectionIndexLookup();
        if (position >= lookup.size()) {
            return;
        }
        section = lookup[position];
    }
    const NSIndexPath target{section, 0};
    // The strip comes within reach at the start of the slide back to the catalogue, while
    // the grid still shows another mode's list, where a title's section means nothing.
    if (!gridSource_.content().contains(target)) {
        return;
    }
    UICollectionView* grid = characterCollectionView_.get();
    if (gridSource_.collectionViewCellForItemAtIndexPath(grid, target)) {
        characterCollectionView_->scrollToItemAtIndexPathAtScrollPositionAnimated(
            target, UICollectionViewScrollPositionTop, false);
    }
}
