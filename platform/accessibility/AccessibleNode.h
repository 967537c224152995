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
    // Where the object lies on the desktop, in the desktop's pixels (screen readers
    // magnify it, and switch access points at it). Empty where it has no place of its own
    // (the application).
    struct Extents {
        long x = 0;
        long y = 0;
        long width = 0;
        long height = 0;
        bool operator==(const Extents& other) const = default;
    };

    std::string id{};
    AccessibleRole role = AccessibleRole::Panel;
    std::string name{};
    std::string description{};
    bool showing = true;
    // A frame whose window has the computer's keyboard: screen readers follow the active
    // window, and speak the focus only within it.
    bool active = false;
    bool enabled = true;
    // A mode key of the mode shown.
    bool checked = false;
    // Whether the object has the one action "click".
    bool clickable = false;
    // An entry whose text assistive technologies may change (AccessibleRequest's edits).
    bool editable = false;
    // Whether the computer's keyboard can reach the object, and whether it is there now.
    bool focusable = false;
    bool focused = false;
    Extents extents{};
    // An entry's text and its insertion point, counted in characters (code points).
    std::string text{};
    long caret = 0;
    std::vector<AccessibleNode> children{};

    bool operator==(const AccessibleNode& other) const = default;
};
