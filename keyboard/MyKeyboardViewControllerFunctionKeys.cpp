// The next-keyboard key and the delete key, which deletes at once and every 0.3 seconds
// while it is held.
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"

void MyKeyboardViewController::globeKeyPressed(NSObject* /*sender*/) {
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateGlobeButtonPressed(this);
    }
}

void MyKeyboardViewController::backKeyTouchDown(NSObject* /*sender*/) {
    backKeyRepeat_.press();
    lists_.forgetTrashTap();
}

void MyKeyboardViewController::backKeyTouchUpInside(NSObject* /*sender*/) {
    backKeyRepeat_.release();
}

void MyKeyboardViewController::backKeyTouchUpOutside(NSObject* sender) {
    backKeyTouchUpInside(sender);
}

void MyKeyboardViewController::backKeyTouchCancel(NSObject* sender) {
    backKeyTouchUpInside(sender);
}

void MyKeyboardViewController::backKeyPressed() {
    // Decided at every tick, so a repeat follows the editor opening or closing.
    if (composer_.isOpen()) {
        composer_.deleteBackward();
        return;
    }
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateBackButtonPressed(this);
    }
}
