#pragma once

#include <string>

#include "foundation/NSIndexPath.h"
#include "keyboard/KeyboardFocus.h"
#include "keyboard/KeyboardModeMachine.h"

// What the program may do to the keyboard, and nothing more: the host's keys and scripts
// change its mode, open and close a symbol's details, type the search's query, tap and
// scroll to a key of the grid and move the computer's keyboard's focus. Each goes down the
// keyboard's own paths, as a person's touch would, so that the program never reaches for
// the views and parts behind them. What the program reads is KeyboardQuery's.
class KeyboardCommands {
public:
    virtual ~KeyboardCommands() = default;

    // Changes the mode as the mode machine says for the event: the keys' actions, and the
    // host's Escape and find keys.
    virtual void handleModeEvent(KeyboardModeEvent event) = 0;

    // Opens the details of a key's text over the grid; false for no text, while the
    // composer is open, or before the grid is loaded.
    virtual bool showDetails(const std::string& text) = 0;
    virtual void closeDetails() = 0;

    // The search's query: replaced whole, typed into, and its last character taken away.
    virtual void setSearchQuery(const std::string& query) = 0;
    virtual void typeIntoSearch(const std::string& text) = 0;
    virtual void deleteBackwardInSearch() = 0;

    // Taps the grid's key at the index path as a finger does; false where the grid has no
    // such key.
    virtual bool tapKey(const NSIndexPath& indexPath) = 0;
    // Scrolls the grid so that the key at the index path is at its top.
    virtual void scrollToKey(const NSIndexPath& indexPath) = 0;

    // The computer's keyboard's focus: Tab, the arrows and the page keys, Return or Space
    // on the focused key, the menu key on it, and Escape back to the field. Those that
    // answer say whether a key took the press or the move.
    virtual void tabFocus(bool backward) = 0;
    virtual bool moveFocus(KeyboardFocusMove move) = 0;
    virtual bool pressFocusedKey() = 0;
    virtual bool holdFocusedKey() = 0;
    virtual void returnFocusToField() = 0;
};
