#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The host's keyboard shortcuts: key combinations written as text ("ctrl+shift+c") and
// the actions they run. Keys are matched by the key's meaning on the user's layout.
class SDLShortcutTable {
public:
    // See SDLWindowHost::addShortcut.
    bool add(const std::string& keys, std::function<void()> action);
    // Runs the action of a pressed key (an SDL key code and modifier state); false when no
    // shortcut has that key with exactly those modifiers.
    bool handleKey(std::int32_t keycode, std::uint16_t modifiers) const;

private:
    struct Shortcut {
        std::int32_t keycode;
        unsigned modifiers;
        std::function<void()> action;
    };
    std::vector<Shortcut> shortcuts_;
};
