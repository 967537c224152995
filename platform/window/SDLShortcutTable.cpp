#include "window/SDLShortcutTable.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

// One row a modifier: the bit a shortcut keeps for it, the video system's bits of its left
// and right keys, and the names a shortcut may give it.
struct Modifier {
    unsigned bit;
    std::uint16_t keys;
    std::vector<std::string_view> names;
};

const std::vector<Modifier>& modifierTable() {
    static const std::vector<Modifier> kModifiers{
        {1, KMOD_CTRL, {"ctrl", "control"}},
        {2, KMOD_SHIFT, {"shift"}},
        {4, KMOD_ALT, {"alt", "option"}},
        {8, KMOD_GUI, {"gui", "super", "meta", "cmd"}},
    };
    return kModifiers;
}

// Keys whose own names hold the '+' that joins a shortcut's parts, or that are easier
// written out.
const std::vector<std::pair<std::string_view, SDL_Keycode>>& keyAliasTable() {
    static const std::vector<std::pair<std::string_view, SDL_Keycode>> kAliases{
        {"plus", SDLK_PLUS},       {"minus", SDLK_MINUS},       {"equals", SDLK_EQUALS},
        {"kp_plus", SDLK_KP_PLUS}, {"kp_minus", SDLK_KP_MINUS}, {"kp_0", SDLK_KP_0},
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

// Left and right keys count alike, and lock keys not at all.
unsigned normalisedModifiers(std::uint16_t modifiers) {
    unsigned bits = 0;
    for (const Modifier& modifier : modifierTable()) {
        bits |= (modifiers & modifier.keys) ? modifier.bit : 0u;
    }
    return bits;
}

}  // namespace

bool SDLShortcutTable::add(const std::string& keys, std::function<void()> action) {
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
    const std::string keyName = lowercase(parts.back());
    // Letters and digits are their own key codes; longer names ("escape", "f5") are the
    // video system's.
    SDL_Keycode keycode = keyName.size() == 1 ? static_cast<SDL_Keycode>(keyName[0])
                                              : SDL_GetKeyFromName(keyName.c_str());
    for (const auto& [alias, aliased] : keyAliasTable()) {
        if (keyName == alias) {
            keycode = aliased;
        }
    }
    if (keycode == SDLK_UNKNOWN) {
        return false;
    }
    std::erase_if(shortcuts_, [&](const Shortcut& shortcut) {
        return shortcut.keycode == keycode && shortcut.modifiers == modifiers;
    });
    shortcuts_.push_back({keycode, modifiers, std::move(action)});
    return true;
}

bool SDLShortcutTable::handleKey(std::int32_t keycode, std::uint16_t modifiers) const {
    const unsigned bits = normalisedModifiers(modifiers);
    for (const Shortcut& shortcut : shortcuts_) {
        if (shortcut.keycode == keycode && shortcut.modifiers == bits) {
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
