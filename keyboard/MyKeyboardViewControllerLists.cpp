// The recently used and favourite characters as the keys change them: the trash key, a held
// key made a favourite, and the favourites dragged to a new order.
#include "keyboard/KeyFeedbackAnimation.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "uikit/UICollectionView.h"

void MyKeyboardViewController::clearRecentlyUsedCharacters() {
    if (lists_.tapTrash() == KeyboardListEditor::TrashTap::AskedAgain) {
        chrome_.fadeTopLabelToText(KeyboardListEditor::messageText(ListMessage::TapTrashAgain));
        return;
    }
    chrome_.fadeTopLabelToText(*KeyboardModeTable::topLabelText(KeyboardMode::HISTORY));
    reloadGrid();
}

void MyKeyboardViewController::addNewFavoriteWithCharacter(const std::string& character) {
    if (KeyboardModeTable::row(keyboardState_).content != KeyboardContent::Favorites ||
        composer_.isOpen()) {
        lists_.addFavorite(character);
    } else {
        // Nothing is added from the favourites themselves; the list is written as it is.
        lists_.saveFavorites();
    }
}

void MyKeyboardViewController::keyboardGridDidHoldKey(QelCollectionViewCell& cell,
                                                      const NSIndexPath& indexPath) {
    const KeyboardModeRow& mode = KeyboardModeTable::row(keyboardState_);
    if (mode.keysEditable || !characterCollectionView_) {
        return;
    }
    const std::string text = gridSource_.content().textAt(indexPath).value_or(std::string());
    if (mode.content == KeyboardContent::Favorites) {
        composer_.openOn(text);
        return;
    }
    if (text.empty()) {
        // The recently used list's trash key shows no text: it is no character to keep.
        return;
    }
    addNewFavoriteWithCharacter(text);
    KeyFeedbackAnimation::star(*view(), *characterCollectionView_, cell,
                               chrome_.favoritesKeyReference());
}

void MyKeyboardViewController::keyboardGridWillMoveKey(long from, long to) {
    // The layout moves within the one section of favourites; an index the list does not
    // hold changes nothing.
    lists_.moveFavorite(from, to);
}

void MyKeyboardViewController::keyboardGridDidEndDragging() {
    reloadGrid();
    // A new order would otherwise vanish at the next start.
    lists_.saveFavorites();
}
