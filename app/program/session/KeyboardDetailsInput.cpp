/*
 * Turns a secondary click, or the focused key, into a request to the shown keyboard for that key's
 * details, and closes the details again. Each call first asks shownKeyboard whether a keyboard
 * shows. It answers false when there is no keyboard, key or text, or when showDetails refuses.
 */
#include "program/session/KeyboardDetailsInput.h"

#include "keyboard/KeyboardCommands.h"
#include "keyboard/KeyboardDetailsView.h"
#include "keyboard/KeyboardQuery.h"
#include "program/session/HostSession.h"
#include "uikit/UIWindow.h"

KeyboardCommands* KeyboardDetailsInput::shownKeyboard() const {
    // A keyboard that exists but is hidden counts as none.
    return session_.showsKeyboard() ? session_.keyboard() : nullptr;
}

bool KeyboardDetailsInput::openAt(CGPoint point) {
    KeyboardCommands* keyboard = shownKeyboard();
    UIView* keyboardView = session_.keyboardView();
    if (!keyboard || !keyboardView) {
        return false;
    }
    // The key that a tap there would reach: the details themselves, or the composer over
    // the grid, hide the keys below them.
    const std::optional<KeyboardKey> key = session_.keyboardQuery()->keys().keyAt(
        session_.window()->convertPointToView(point, keyboardView));
    // The result is false both when no key is there and when the keyboard declines.
    return key && keyboard->showDetails(key->text);
}

bool KeyboardDetailsInput::openFocused() {
    KeyboardCommands* keyboard = shownKeyboard();
    const KeyboardQuery* query = session_.keyboardQuery();
    // The focus is looked up only while a keyboard shows; without one there is no focus, and the
    // answer is false.
    const std::optional<NSIndexPath> focused = keyboard ? query->focusedKey() : std::nullopt;
    if (!focused) {
        return false;
    }
    // A focused index path may have no text, which also gives false.
    const std::optional<std::string> text = query->keys().textAt(*focused);
    return text && keyboard->showDetails(*text);
}

bool KeyboardDetailsInput::close() {
    // Answering false when nothing is open lets the caller pass the key on.
    if (!isOpen()) {
        return false;
    }
    session_.keyboard()->closeDetails();
    return true;
}

bool KeyboardDetailsInput::isOpen() const {
    // The details count as open only while the keyboard shows and its query reports open details.
    return shownKeyboard() && session_.keyboardQuery()->openDetails() != nullptr;
}
