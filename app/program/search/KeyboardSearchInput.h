#pragma once

#include <string>

class HostSession;
class KeyboardCommands;

// The keyboard's search as the host drives it: the find shortcut opens it, the computer's
// keyboard types its query while it is open, Escape leaves it, and a script shows a query
// at once. Each answers whether the search took the key, so that the host can give the key
// to the field or to its own shortcut otherwise.
class KeyboardSearchInput {
public:
    explicit KeyboardSearchInput(HostSession& session) : session_(session) {}

    // Opens the search; false when the keyboard has none.
    bool open();
    // Opens the search with the query, or leaves it for an empty one; false when the
    // keyboard has no search.
    bool show(const std::string& query);
    // While the search is open: the text goes to the query, Backspace takes from it, and
    // Escape leaves the search.
    bool typeText(const std::string& text);
    bool deleteBackward();
    bool leave();
    // Whether the search is open and its results in the grid (the mode's change done).
    bool isOpen() const { return openSearch() != nullptr; }

private:
    // The keyboard, when it has a search.
    KeyboardCommands* searchingKeyboard() const;
    // The keyboard, when its search is open.
    KeyboardCommands* openSearch() const;

    HostSession& session_;
};
