// The recently used and favourite characters: loaded from the store on first read, kept in
// memory, written at once after each change.
#include <algorithm>

#include "grid/QelCollectionViewCell.h"
#include "keyboard/KeyFeedbackAnimation.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

std::vector<std::string>& MyKeyboardViewController::historyCharacterArray() {
    return lists_.recents();
}

void MyKeyboardViewController::setHistoryCharacterArray(std::vector<std::string> list) {
    lists_.setRecents(std::move(list));
    shownRecents_.reset();
}

std::vector<std::string>& MyKeyboardViewController::favoritesCharacterArray() {
    return lists_.favorites();
}

void MyKeyboardViewController::setFavoritesCharacterArray(std::vector<std::string> list) {
    lists_.setFavorites(std::move(list));
}

void MyKeyboardViewController::saveFavoritesCharacterArray() {
    lists_.saveFavorites();
}

void MyKeyboardViewController::recordRecentlyUsedCharacter(const std::string& character) {
    lists_.recordTyped(character);
}

void MyKeyboardViewController::clearRecentlyUsedCharacters() {
    if (lists_.tapTrash() == KeyboardListEditor::TrashTap::AskedAgain) {
        chrome_.fadeTopLabelToText(KeyboardListEditor::messageText(ListMessage::TapTrashAgain));
        return;
    }
    chrome_.fadeTopLabelToText(*KeyboardModeTable::topLabelText(KeyboardMode::HISTORY));
    reloadGrid();
}

void MyKeyboardViewController::deleteFavoriteAtIndexPath(const std::string& character,
                                                         const NSIndexPath& indexPath) {
    lists_.dropFavorite(character);
    if (characterCollectionView_) {
        characterCollectionView_->deleteItemsAtIndexPaths({indexPath});
    }
    lists_.saveFavorites();
}

void MyKeyboardViewController::addNewFavoriteWithCharacter(const std::string& character) {
    if (content() != KeyboardContent::Favorites || composer_.isOpen()) {
        lists_.addFavorite(character);
    } else {
        // Nothing is added from the favourites themselves; the list is written as it is.
        lists_.saveFavorites();
    }
}

void MyKeyboardViewController::QelCollectionViewCellDelegateLongPressButtonPressed(
    QelCollectionViewCell* cell) {
    const KeyboardModeRow& mode = KeyboardModeTable::row(keyboardState_);
    if (mode.keysEditable || !cell || !characterCollectionView_) {
        return;
    }
    const std::optional<NSIndexPath> indexPath = characterCollectionView_->indexPathForCell(cell);
    if (!indexPath) {
        return;
    }
    const std::string text = itemTextAtIndexPath(*indexPath);
    if (mode.content == KeyboardContent::Favorites) {
        composer_.openOn(text);
        return;
    }
    if (text.empty()) {
        // The recently used list's trash key shows no text: it is no character to keep.
        return;
    }
    addNewFavoriteWithCharacter(text);
    KeyFeedbackAnimation::star(*view(), *characterCollectionView_, *cell,
                               chrome_.favoritesKeyReference());
}

bool MyKeyboardViewController::collectionViewCanMoveItemAtIndexPath(UICollectionView*,
                                                                    const NSIndexPath&) {
    return KeyboardModeTable::row(keyboardState_).keysEditable;
}

void MyKeyboardViewController::collectionViewItemAtIndexPathWillMoveToIndexPath(
    UICollectionView*, const NSIndexPath& from, const NSIndexPath& to) {
    // The layout moves within the one section of favourites; an index the list does not
    // hold changes nothing.
    lists_.moveFavorite(from.item, to.item);
}

void MyKeyboardViewController::collectionViewLayoutDidEndDraggingItemAtIndexPath(
    UICollectionView*, UICollectionViewLayout*, const NSIndexPath&) {
    reloadGrid();
    // A new order would otherwise vanish at the next start.
    lists_.saveFavorites();
}
