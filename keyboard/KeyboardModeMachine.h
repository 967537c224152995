#pragma once

#include <cstdint>
#include <iosfwd>

#include "keyboard/KeyboardMode.h"

// What makes the keyboard change its mode.
enum class KeyboardModeEvent {
    HistoryKey,
    FavoritesKey,
    AllCharsKey,
    FavoriteEditKey,
    // The composer's OK stored its string among the favourites.
    ComposerStored,
    // The magnifier above the index strip, or the desktop's find shortcut.
    SearchKey,
    // The computer's Escape key.
    EscapeKey,
    // The key below the index strip that opens Unicode's blocks.
    BrowseKey,
};

// What a change of mode does besides changing it, as flags.
enum class ModeEffect : std::uint32_t {
    None = 0,
    // Remember where the catalogue (or the blocks) was, before the grid shows something else.
    StoreScrollPosition = 1u << 0,
    // A first tap on the trash key asks for a second; leaving for another list forgets it.
    ForgetClearConfirmation = 1u << 1,
    // Select the new mode's key at once, before the chrome has moved.
    SelectModeKey = 1u << 2,
    // Put the new mode's text on the line above the grid.
    ShowTopLabel = 1u << 3,
    // Slide the chrome to the new mode over 0.2 s; the mode changes when the slide ends,
    // so that a tap meanwhile acts under the old one.
    Animate = 1u << 4,
    // Change the mode now, state the keys again and reload the grid.
    AtOnce = 1u << 5,
    // Back in the catalogue or the blocks, scroll to where they were left.
    ScrollBack = 1u << 6,
};

constexpr ModeEffect operator|(ModeEffect a, ModeEffect b) {
    return static_cast<ModeEffect>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool hasEffect(ModeEffect effects, ModeEffect effect) {
    return (static_cast<std::uint32_t>(effects) & static_cast<std::uint32_t>(effect)) != 0;
}

struct KeyboardModeStep {
    KeyboardMode mode;
    ModeEffect effects;
    bool operator==(const KeyboardModeStep&) const = default;
};

// The keyboard's mode changes as one table: for each mode and event, the mode that follows
// and what the change does. An event that does nothing keeps the mode with no effects.
class KeyboardModeMachine {
public:
    static KeyboardModeStep next(KeyboardMode mode, KeyboardModeEvent event);
};

// For test messages.
std::ostream& operator<<(std::ostream& stream, KeyboardModeEvent event);
std::ostream& operator<<(std::ostream& stream, const KeyboardModeStep& step);
