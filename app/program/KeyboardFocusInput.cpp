/*
 * Forwards keyboard-style navigation (tab, arrows, return, space, hold, return to field) to the
 * shown keyboard's focus controller, each method returning whether the keyboard took the action. A
 * pointer press inside the shown field sends the focus back to the field.
 */
#include "program/KeyboardFocusInput.h"

#include "program/HostFieldView.h"

#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"

KeyboardFocusController* KeyboardFocusInput::focus() const {
    MyKeyboardViewController* keyboard = session_.showsKeyboard() ? session_.keyboard() : nullptr;
    return keyboard ? &keyboard->keyFocus() : nullptr;
}

bool KeyboardFocusInput::fieldHasFocus() const {
    const KeyboardFocusController* focus = this->focus();
    // With no keyboard shown there is no focus controller, and the field counts as focused.
    return !focus || focus->inField();
}

bool KeyboardFocusInput::tab(bool backward) {
    KeyboardFocusController* focus = this->focus();
    if (!focus) {
        return false;
    }
    focus->tab(backward);
    return true;
}

bool KeyboardFocusInput::move(KeyboardFocusMove move) {
    KeyboardFocusController* focus = this->focus();
    if (!focus || focus->inField()) {
        return false;
    }
    // A key held against the grid's edge moves nowhere, but it is still the keyboard's key.
    focus->move(move);
    return true;
}

bool KeyboardFocusInput::pressByReturn() {
    KeyboardFocusController* focus = this->focus();
    return focus && focus->activate();
}

bool KeyboardFocusInput::pressBySpace() {
    const MyKeyboardViewController* keyboard = session_.keyboard();
    // In search mode space is not a press and gives false.
    if (keyboard && keyboard->keyboardState() == KeyboardMode::SEARCH) {
        return false;
    }
    return pressByReturn();
}

bool KeyboardFocusInput::hold() {
    KeyboardFocusController* focus = this->focus();
    return focus && focus->hold();
}

bool KeyboardFocusInput::returnToField() {
    KeyboardFocusController* focus = this->focus();
    if (!focus || focus->inField()) {
        return false;
    }
    focus->returnToField();
    return true;
}

bool KeyboardFocusInput::pointerPressed(CGPoint point) {
    const HostFieldView* field = session_.fieldView();
    // The field's bounds are converted to window coordinates, so point must be in the window's
    // space; a hidden field never matches.
    if (field == nullptr || !session_.showsField() ||
        !CGRectContainsPoint(field->convertRectToView(field->bounds(), nullptr), point)) {
        return false;
    }
    return returnToField();
}
