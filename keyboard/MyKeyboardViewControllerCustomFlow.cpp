// Composing a string of several characters in the editor and storing it as a favourite.
#include <cmath>

#include "editor/CharacterEditor.h"
#include "foundation/NSString.h"
#include "keyboard/KeyboardModeMachine.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"

namespace {
constexpr NSTimeInterval kEditorAnimationDuration = 0.2;
}  // namespace

void MyKeyboardViewController::customCharButtonPressed(NSObject* /*sender*/) {
    if (customCharacterEntryActive_ || !characterEditor_) {
        return;
    }
    characterEditor_->setEditModeEnable(false);
    characterEditor_->setOriginalString("");
    characterEditor_->setWorkingString("");
    customCharacterEntryActive_ = true;
    showCustomCharacterView();
    updateButtonState();
}

void MyKeyboardViewController::openEditorOnFavorite(const std::string& favorite) {
    if (!characterEditor_) {
        return;
    }
    characterEditor_->setOriginalString(favorite);
    characterEditor_->setWorkingString(favorite);
    characterEditor_->setEditModeEnable(true);
    characterEditor_->setCursorPosition(static_cast<long long>(NSString::length(favorite)));
    customCharacterEntryActive_ = true;
    showCustomCharacterView();
    // As with the custom character key: the favourite edit key must not be usable while a
    // favourite is being changed, or the next tap would delete favourites.
    updateButtonState();
}

void MyKeyboardViewController::placeEditor(bool shown) {
    if (characterEditorBottomConstraint_) {
        const UIButton* globe = globeKey();
        const double lift = globe ? -std::trunc(globe->frame().size.height) : 0;
        characterEditorBottomConstraint_->setConstant(shown ? lift : 0);
    }
    if (characterEditor_) {
        characterEditor_->setAlpha(shown ? 1.0 : 0.0);
    }
    view()->layoutIfNeeded();
}

void MyKeyboardViewController::showCustomCharacterView() {
    view()->setNeedsUpdateConstraints();
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    UIView::animateWithDurationAnimationsCompletion(
        kEditorAnimationDuration,
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->placeEditor(true);
            }
        },
        [](bool) {});
}

void MyKeyboardViewController::hideCustomCharacterViewWithAnimation(bool animated) {
    view()->setNeedsUpdateConstraints();
    if (!animated) {
        placeEditor(false);
        return;
    }
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    UIView::animateWithDurationAnimations(kEditorAnimationDuration, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->placeEditor(false);
        }
    });
}

void MyKeyboardViewController::CharacterEditorDelegateDelegateCancelButtonPressed(
    CharacterEditor* editor) {
    if (editor) {
        editor->setWorkingString("");
    }
    customCharacterEntryActive_ = false;
    hideCustomCharacterViewWithAnimation(true);
    updateButtonState();
}

void MyKeyboardViewController::
    CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
        CharacterEditor* editor, const std::string& string) {
    if (editor && editor->editModeEnable() && !editor->originalString().empty()) {
        lists_.dropFavorite(editor->originalString());
    }
    if (string.empty()) {
        // Nothing composed: an empty favourite would be an invisible key that types
        // nothing. A favourite being changed has still left the list, which is written.
        saveFavoritesCharacterArray();
    } else {
        // Still composing here, so the string is appended in every mode.
        addNewFavoriteWithCharacter(string);
    }
    if (editor) {
        editor->setWorkingString("");
    }
    customCharacterEntryActive_ = false;
    handleModeEvent(KeyboardModeEvent::ComposerStored);
    hideCustomCharacterViewWithAnimation(true);
}
