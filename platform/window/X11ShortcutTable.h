#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The host's keyboard shortcuts: key combinations written as text ("ctrl+shift+c") and
// the actions they run. Keys are matched by the key's meaning on the user's layout: its
// keysym on the layout's first level, so that Ctrl+Shift+C is "ctrl+shift+c".
class X11ShortcutTable {
public:
    // See X11WindowHost::addShortcut.
    bool add(const std::string& keys, std::function<void()> action);
    // Runs the action of a pressed key (its first-level keysym, lower case, and the core
    // modifier mask); false when no shortcut has that key with exactly those modifiers.
    bool handleKey(std::uint32_t keysym, std::uint16_t modifiers) const;

private:
    struct Shortcut {
        std::uint32_t keysym;
        unsigned modifiers;
        std::function<void()> action;
    };
    std::vector<Shortcut> shortcuts_;
};
