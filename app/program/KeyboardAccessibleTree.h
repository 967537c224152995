#pragma once

#include <string>
#include <unordered_map>

#include "accessibility/AccessibleNode.h"
#include "program/KeySpokenName.h"

class HostSession;

// The keyboard as a screen reader sees it: the application, its window, the keyboard, the
// grid's keys on screen as push buttons named by their spoken names with their code points
// as descriptions, the mode keys with the current mode's checked, the line above the grid,
// and the text field. It is built again from the session whenever asked, from what the
// keyboard tells of its keys (KeyboardKeyQuery) and its chrome, never from cells' labels.
// An action names its object by id and goes down the keyboard's own paths: a key is tapped
// as a finger taps it.
class KeyboardAccessibleTree {
public:
    KeyboardAccessibleTree(HostSession& session, KeySpokenName names);

    AccessibleNode tree();
    // Does the action of the object with the id; false when no object on screen has it.
    bool perform(const std::string& id);

    // The application's name on the bus.
    static constexpr const char* kApplicationName = "Glyphboard";

private:
    AccessibleNode keyboardNode();
    AccessibleNode gridNode();
    bool tapKey(const std::string& id);
    bool pressModeKey(const std::string& id);
    // "U+00A9", kept once found, as the grid shows the same keys again at every scroll.
    const std::string& codePointsOf(const std::string& text);

    HostSession& session_;
    KeySpokenName names_;
    std::unordered_map<std::string, std::string> codePoints_;
};
