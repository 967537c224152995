/*
 * Forwards focus commands from the computer's keyboard to the shown symbol keyboard and reports
 * whether it took each one. inField is the shared test, and it is true when no keyboard shows.
 * Moving and returning the focus decline when it is true, and Tab declines on its own without a
 * keyboard. Pressing and holding go by the keyboard's own answers.
 */
#include "program/session/KeyboardFocusInput.h"

#include "keyboard/KeyboardCommands.h"
#include "keyboard/KeyboardQuery.h"
#include "program/session/HostFieldView.h"
#include "program/session/HostSession.h"

KeyboardCommands* KeyboardFocusInput::shownKeyboard() const {
    return session_.showsKeyboard() ? session_.keyboard() : nullptr;
}

bool KeyboardFocusInput::inField() const {
    // Without a shown keyboard this is true before the query is asked.
    return !shownKeyboard() || session_.keyboardQuery()->focusInField();
}

bool KeyboardFocusInput::fieldHasFocus() const {
    return inField();
}

bool KeyboardFocusInput::tab(bool backward) {
    KeyboardCommands* keyboard = shownKeyboard();
    if (!keyboard) {
        return false;
    }
    // Tab is taken whenever a keyboard shows, whatever tabFocus does with it.
    keyboard->tabFocus(backward);
    return true;
}

bool KeyboardFocusInput::move(KeyboardFocusMove move) {
    // inField is true when no keyboard shows, so past this test shownKeyboard is not null.
    if (inField()) {
        return false;
    }
    // A key held against the grid's edge moves nowhere, but it is still the keyboard's key.
    shownKeyboard()->moveFocus(move);
    return true;
}

bool KeyboardFocusInput::pressByReturn() {
    KeyboardCommands* keyboard = shownKeyboard();
    // Without a keyboard the answer is false; otherwise the keyboard decides.
    return keyboard && keyboard->pressFocusedKey();
}

bool KeyboardFocusInput::pressBySpace() {
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    // Without a query, the answer falls through to pressByReturn, which declines when no keyboard
    // shows.
    if (keyboard && keyboard->mode() == KeyboardMode::SEARCH) {
        return false;
    }
    return pressByReturn();
}

bool KeyboardFocusInput::hold() {
    KeyboardCommands* keyboard = shownKeyboard();
    return keyboard && keyboard->holdFocusedKey();
}

bool KeyboardFocusInput::returnToField() {
    // As in move, passing this test means a keyboard shows.
    if (inField()) {
        return false;
    }
    shownKeyboard()->returnFocusToField();
    return true;
}

bool KeyboardFocusInput::pointerPressed(CGPoint point) {
    const HostFieldView* field = session_.fieldView();
    // The field's bounds are converted into the window's coordinates (a null view) before the
    // point is tested.
    if (field == nullptr || !session_.showsField() ||
        !CGRectContainsPoint(field->convertRectToView(field->bounds(), nullptr), point)) {
        return false;
    }
    // A press on the field when it already had the focus answers false.
    return returnToField();
}
