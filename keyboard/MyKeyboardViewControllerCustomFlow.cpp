// Composing a string of several characters in the editor and storing it as a favourite.
#include "keyboard/KeyboardModeMachine.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"

void MyKeyboardViewController::connectComposer() {
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    KeyboardComposer::Listener listener;
    listener.openedOrCancelled = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            // The composer takes the keys' taps, which the details would hide.
            if (self->composer_.isOpen()) {
                self->details_.close();
            }
            self->updateButtonState();
        }
    };
    listener.confirmed = [weakSelf](const std::string& replaced, const std::string& composed) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        if (!replaced.empty()) {
            self->lists_.dropFavorite(replaced);
        }
        if (composed.empty()) {
            // Nothing composed: an empty favourite would be an invisible key that types
            // nothing. A favourite being changed has still left the list, which is written.
            self->lists_.saveFavorites();
        } else {
            // Still composing here, so the string is appended in every mode.
            self->addNewFavoriteWithCharacter(composed);
        }
    };
    listener.closedAfterConfirming = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->handleModeEvent(KeyboardModeEvent::ComposerStored);
        }
    };
    composer_.connect(
        {view(), characterEditor_, characterEditorBottomConstraint_, chrome_.globeKeyReference()},
        std::move(listener));
}

void MyKeyboardViewController::customCharButtonPressed(NSObject* /*sender*/) {
    composer_.openEmpty();
}
