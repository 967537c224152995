// What a symbol is: the details laid over the grid, and their related keys, which type and
// become favourites as the grid's keys do.
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UICollectionView.h"

// Each action holds only a weak reference, so an action that fires after the controller is gone
// does nothing. A held related key goes through addNewFavoriteWithCharacter, which only writes the
// list while the favourites are shown.
void MyKeyboardViewController::connectDetails() {
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    KeyboardDetailsView::Actions actions;
    actions.typed = [weakSelf](const std::string& text) {
        if (auto self = weakSelf.lock()) {
            self->typeFromDetails(text);
        }
    };
    actions.held = [weakSelf](const std::string& text) {
        if (auto self = weakSelf.lock()) {
            self->addNewFavoriteWithCharacter(text);
        }
    };
    actions.closed = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->details_.close();
        }
    };
    details_.connect(view(), characterCollectionView_, std::move(actions));
}

// Returns false while the composer is open, because the details would cover the keys it takes taps
// from. Otherwise the details open in the theme for the current appearance.
bool MyKeyboardViewController::showDetails(const std::string& text) {
    if (composer_.isOpen()) {
        return false;
    }
    return details_.open(text, KeyboardTheme::forAppearance(darkModeEnable_));
}

// The text is recorded as recently used even when there is no delegate to type it.
void MyKeyboardViewController::typeFromDetails(const std::string& text) {
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateCharacterButtonPressedWithCharacter(this, text);
    }
    lists_.recordTyped(text);
}
