// The next-keyboard key and the delete key, which deletes at once and every 0.3 seconds
// while it is held.
#include "editor/CharacterEditor.h"
#include "foundation/NSTimer.h"
#include "keyboard/MyKeyboardViewController.h"

namespace {
constexpr NSTimeInterval kBackKeyRepeatInterval = 0.3;
}  // namespace

void MyKeyboardViewController::globeKeyPressed(NSObject* /*sender*/) {
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateGlobeButtonPressed(this);
    }
}

void MyKeyboardViewController::backKeyTouchDown(NSObject* /*sender*/) {
    if (backKeyRepeatTimer_) {
        backKeyRepeatTimer_->invalidate();
        backKeyRepeatTimer_.reset();
    }
    backKeyRepeatTimer_ = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        kBackKeyRepeatInterval, selfAs<MyKeyboardViewController>(),
        &MyKeyboardViewController::backKeyPressed, {}, true);
    backKeyPressed();
    confirmClearHistory_ = false;
}

void MyKeyboardViewController::backKeyTouchUpInside(NSObject* /*sender*/) {
    if (backKeyRepeatTimer_) {
        backKeyRepeatTimer_->invalidate();
        backKeyRepeatTimer_.reset();
    }
}

void MyKeyboardViewController::backKeyTouchUpOutside(NSObject* sender) {
    backKeyTouchUpInside(sender);
}

void MyKeyboardViewController::backKeyTouchCancel(NSObject* sender) {
    backKeyTouchUpInside(sender);
}

void MyKeyboardViewController::backKeyPressed() {
    // Decided at every tick, so a repeat follows the editor opening or closing.
    if (customCharacterEntryActive_) {
        if (characterEditor_) {
            characterEditor_->deleteCharacterAtCurrentPosition();
        }
        return;
    }
    if (delegate_) {
        delegate_->MyKeyboardViewControllerDelegateBackButtonPressed(this);
    }
}
