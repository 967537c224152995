/*
 * Opens and closes the keyboard's details view for a key, chosen either by a point in the window
 * or by the key that has keyboard focus. Each call does nothing and returns false unless the
 * keyboard is shown.
 */
#include "program/KeyboardDetailsInput.h"

#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "uikit/UIWindow.h"

MyKeyboardViewController* KeyboardDetailsInput::shownKeyboard() const {
    return session_.showsKeyboard() ? session_.keyboard() : nullptr;
}

bool KeyboardDetailsInput::openAt(CGPoint point) {
    MyKeyboardViewController* keyboard = shownKeyboard();
    UIView* keyboardView = session_.keyboardView();
    if (!keyboard || !keyboardView) {
        return false;
    }
    // The key that a tap there would reach: the details themselves, or the composer over
    // the grid, hide the keys below them.
    const std::optional<KeyboardKey> key =
        keyboard->keyQuery().keyAt(session_.window()->convertPointToView(point, keyboardView));
    // False when no key lies at the point or showDetails declines the key's text.
    return key && keyboard->showDetails(key->text);
}

bool KeyboardDetailsInput::openFocused() {
    MyKeyboardViewController* keyboard = shownKeyboard();
    const std::optional<NSIndexPath> focused =
        keyboard ? keyboard->keyFocus().focusedKey() : std::nullopt;
    if (!focused) {
        return false;
    }
    const std::optional<std::string> text = keyboard->keyQuery().textAt(*focused);
    return text && keyboard->showDetails(*text);
}

bool KeyboardDetailsInput::close() {
    if (!isOpen()) {
        return false;
    }
    // isOpen has already found a shown keyboard, so the pointer is not null here.
    session_.keyboard()->details().close();
    return true;
}

bool KeyboardDetailsInput::isOpen() const {
    MyKeyboardViewController* keyboard = shownKeyboard();
    return keyboard && keyboard->details().isOpen();
}
