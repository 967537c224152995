#pragma once

#include <string>
#include <vector>

// What an accessible object is to a screen reader: the few roles the keyboard uses.
enum class AccessibleRole { Application, Frame, Panel, List, PushButton, Label, Entry };

// One object of the tree that the program shows to assistive technologies, as plain values:
// the program builds the whole tree again when asked, and the bus side compares it with what
// it showed last time. An object is known by its id, which stays the same while the object
// is the same thing on screen (a key keeps its id while the grid scrolls it around).
struct AccessibleNode {
    std::string id{};
    AccessibleRole role = AccessibleRole::Panel;
    std::string name{};
    std::string description{};
    bool showing = true;
    bool enabled = true;
    // A mode key of the mode shown.
    bool checked = false;
    // Whether the object has the one action "click".
    bool clickable = false;
    // An entry's text and its insertion point, counted in characters (code points).
    std::string text{};
    long caret = 0;
    std::vector<AccessibleNode> children{};

    bool operator==(const AccessibleNode& other) const = default;
};
