/*
 * Drives the keyboard's search through its KeyboardCommands, by mode events and query calls.
 * searchingKeyboard requires a shown keyboard that offers search; openSearch also requires the
 * SEARCH mode, so typing, deleting and leaving refuse until the mode change is done.
 */
#include "program/search/KeyboardSearchInput.h"

#include "keyboard/KeyboardCommands.h"
#include "keyboard/KeyboardQuery.h"
#include "program/session/HostSession.h"

KeyboardCommands* KeyboardSearchInput::searchingKeyboard() const {
    KeyboardCommands* keyboard = session_.showsKeyboard() ? session_.keyboard() : nullptr;
    return keyboard && session_.keyboardQuery()->searchAvailable() ? keyboard : nullptr;
}

KeyboardCommands* KeyboardSearchInput::openSearch() const {
    KeyboardCommands* keyboard = searchingKeyboard();
    return keyboard && session_.keyboardQuery()->mode() == KeyboardMode::SEARCH ? keyboard
                                                                                : nullptr;
}

bool KeyboardSearchInput::open() {
    KeyboardCommands* keyboard = searchingKeyboard();
    if (!keyboard) {
        return false;
    }
    // The same SearchKey event opens the search here and in show.
    keyboard->handleModeEvent(KeyboardModeEvent::SearchKey);
    return true;
}

bool KeyboardSearchInput::show(const std::string& query) {
    KeyboardCommands* keyboard = searchingKeyboard();
    if (!keyboard) {
        return false;
    }
    // An empty query answers true even when no search was open to leave, since leave's own result
    // is dropped.
    if (query.empty()) {
        leave();
        return true;
    }
    // The query is set before the event, so the search opens already showing its results.
    keyboard->setSearchQuery(query);
    keyboard->handleModeEvent(KeyboardModeEvent::SearchKey);
    return true;
}

bool KeyboardSearchInput::typeText(const std::string& text) {
    KeyboardCommands* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->typeIntoSearch(text);
    return true;
}

bool KeyboardSearchInput::deleteBackward() {
    KeyboardCommands* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->deleteBackwardInSearch();
    return true;
}

bool KeyboardSearchInput::leave() {
    KeyboardCommands* keyboard = openSearch();
    if (!keyboard) {
        return false;
    }
    keyboard->handleModeEvent(KeyboardModeEvent::EscapeKey);
    return true;
}
