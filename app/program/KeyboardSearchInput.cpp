/*
 * Drives the keyboard's search mode: searchingKeyboard requires a shown keyboard whose search is
 * available, and openSearch further requires SEARCH mode, which typing, deleting and leaving all
 * need. Entering and leaving go through the mode events SearchKey and EscapeKey, so the keyboard
 * handles them as it does its own keys.
 */
#include "program/KeyboardSearchInput.h"

#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"

MyKeyboardViewController* KeyboardSearchInput::searchingKeyboard() const {
    MyKeyboardViewController* keyboard = session_.showsKeyboard() ? session_.keyboard() : nullptr;
    return keyboard && keyboard->search().available() ? keyboard : nullptr;
}

MyKeyboardViewController* KeyboardSearchInput::openSearch() const {
    MyKeyboardViewController* keyboard = searchingKeyboard();
    return keyboard && keyboard->keyboardState() == KeyboardMode::SEARCH ? keyboard : nullptr;
}

bool KeyboardSearchInput::open() {
    MyKeyboardViewController* keyboard = searchingKeyboard();
    if (!keyboard) {
        return false;
    }
    keyboard->handleModeEvent(KeyboardModeEvent::SearchKey);
    return true;
}

bool KeyboardSearchInput::show(const std::string& query) {
    MyKeyboardViewController* keyboard = searchingKeyboard();
    if (!keyboard) {
        return false;
    }
    if (query.empty()) {
        // An empty query leaves search and still returns true, even when search was not open.
        leave();
        return true;
    }
    keyboard->search().setQuery(query);
    keyboard->handleModeEvent(KeyboardModeEvent::SearchKey);
    return true;
}

bool KeyboardSearchInput::typeText(const std::string& text) {
    MyKeyboardViewController* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->search().typeText(text);
    return true;
}

bool KeyboardSearchInput::deleteBackward() {
    MyKeyboardViewController* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->search().deleteBackward();
    return true;
}

bool KeyboardSearchInput::leave() {
    MyKeyboardViewController* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->handleModeEvent(KeyboardModeEvent::EscapeKey);
    return true;
}
