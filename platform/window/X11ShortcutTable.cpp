#include "window/X11ShortcutTable.h"

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

// One row a modifier: the bit a shortcut keeps for it, the core modifier that carries it
// (Alt is the first of the numbered modifiers and the logo keys the fourth on every common
// keymap), and the names a shortcut may give it.
struct Modifier {
    unsigned bit;
    std::uint16_t mask;
    std::vector<std::string_view> names;
};

const std::vector<Modifier>& modifierTable() {
    static const std::vector<Modifier> kModifiers{
        {1, XCB_MOD_MASK_CONTROL, {"ctrl", "control"}},
        {2, XCB_MOD_MASK_SHIFT, {"shift"}},
        {4, XCB_MOD_MASK_1, {"alt", "option"}},
        {8, XCB_MOD_MASK_4, {"gui", "super", "meta", "cmd"}},
    };
    return kModifiers;
}

// Names of keys that the keysyms name otherwise, or that hold the '+' that joins a
// shortcut's parts.
const std::vector<std::pair<std::string_view, std::string_view>>& keyAliasTable() {
    static const std::vector<std::pair<std::string_view, std::string_view>> kAliases{
        {"equals", "equal"},          {"kp_plus", "KP_Add"},   {"kp_minus", "KP_Subtract"},
        {"keypad enter", "KP_Enter"}, {"application", "Menu"},
    };
    return kAliases;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<unsigned> modifierNamed(const std::string& name) {
    for (const Modifier& modifier : modifierTable()) {
        if (std::find(modifier.names.begin(), modifier.names.end(), name) != modifier.names.end()) {
            return modifier.bit;
        }
    }
    return std::nullopt;
}

// Lock keys and the third level's shift (AltGr) do not count.
unsigned normalisedModifiers(std::uint16_t modifiers) {
    unsigned bits = 0;
    for (const Modifier& modifier : modifierTable()) {
        bits |= (modifiers & modifier.mask) ? modifier.bit : 0u;
    }
    return bits;
}

xkb_keysym_t keysymNamed(const std::string& name) {
    for (const auto& [alias, keysymName] : keyAliasTable()) {
        if (name == alias) {
            return xkb_keysym_from_name(std::string(keysymName).c_str(), XKB_KEYSYM_NO_FLAGS);
        }
    }
    // A character is the key that types it; longer names ("escape", "f5") are keysyms'.
    if (name.size() == 1) {
        return xkb_keysym_to_lower(xkb_utf32_to_keysym(static_cast<unsigned char>(name[0])));
    }
    return xkb_keysym_to_lower(xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE));
}

}  // namespace

bool X11ShortcutTable::add(const std::string& keys, std::function<void()> action) {
    std::vector<std::string> parts;
    std::stringstream stream(keys);
    for (std::string part; std::getline(stream, part, '+');) {
        parts.push_back(part);
    }
    if (parts.empty() || parts.back().empty()) {
        return false;
    }
    unsigned modifiers = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto modifier = modifierNamed(lowercase(parts[i]));
        if (!modifier) {
            return false;
        }
        modifiers |= *modifier;
    }
    const xkb_keysym_t keysym = keysymNamed(lowercase(parts.back()));
    if (keysym == XKB_KEY_NoSymbol) {
        return false;
    }
    std::erase_if(shortcuts_, [&](const Shortcut& shortcut) {
        return shortcut.keysym == keysym && shortcut.modifiers == modifiers;
    });
    shortcuts_.push_back({keysym, modifiers, std::move(action)});
    return true;
}

bool X11ShortcutTable::handleKey(std::uint32_t keysym, std::uint16_t modifiers) const {
    const unsigned bits = normalisedModifiers(modifiers);
    for (const Shortcut& shortcut : shortcuts_) {
        if (shortcut.keysym == keysym && shortcut.modifiers == bits) {
            // A copy: the action may register shortcuts and so move this one.
            const auto action = shortcut.action;
            if (action) {
                action();
            }
            return true;
        }
    }
    return false;
}
