// What the program may do to the keyboard (KeyboardCommands): each goes down the path that
// a touch or a key of the keyboard's own takes.
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"

void MyKeyboardViewController::closeDetails() {
    details_.close();
}

void MyKeyboardViewController::setSearchQuery(const std::string& query) {
    search_.setQuery(query);
}

void MyKeyboardViewController::typeIntoSearch(const std::string& text) {
    search_.typeText(text);
}

void MyKeyboardViewController::deleteBackwardInSearch() {
    search_.deleteBackward();
}

// Returns false without touching anything when there is no grid or no text at the index path, so
// the host learns that no key exists there. Otherwise the tap goes through the grid source's own
// selection handler, the same way a touch does.
bool MyKeyboardViewController::tapKey(const NSIndexPath& indexPath) {
    if (!characterCollectionView_ || !gridSource_.content().textAt(indexPath)) {
        return false;
    }
    gridSource_.collectionViewDidSelectItemAtIndexPath(characterCollectionView_.get(), indexPath);
    return true;
}

// Jumps to the key without animation and puts it at the top of the grid. When the grid is missing,
// this does nothing.
void MyKeyboardViewController::scrollToKey(const NSIndexPath& indexPath) {
    if (characterCollectionView_) {
        characterCollectionView_->scrollToItemAtIndexPathAtScrollPositionAnimated(
            indexPath, UICollectionViewScrollPositionTop, false);
    }
}

// The focus, its movement and its return to the field are all handled by keyFocus_.
void MyKeyboardViewController::tabFocus(bool backward) {
    keyFocus_.tab(backward);
}

bool MyKeyboardViewController::moveFocus(KeyboardFocusMove move) {
    return keyFocus_.move(move);
}

bool MyKeyboardViewController::pressFocusedKey() {
    return keyFocus_.activate();
}

bool MyKeyboardViewController::holdFocusedKey() {
    return keyFocus_.hold();
}

void MyKeyboardViewController::returnFocusToField() {
    keyFocus_.returnToField();
}
