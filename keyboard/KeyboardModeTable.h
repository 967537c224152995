#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "keyboard/KeyboardMode.h"

// The one place that knows each mode's stored name and the top label's text for it, and
// that turns numbers and stored names from outside into modes.
class KeyboardModeTable {
public:
    // "NORMAL", "HISTORY", "FAVORITES" or "FAVORITES_EDIT".
    static const char* storedName(KeyboardMode mode);
    // The mode a stored name brings the keyboard back in: the editing mode comes back as
    // the favourites. None for any other text, which changes nothing.
    static std::optional<KeyboardMode> restoredMode(const std::string& storedName);
    // The mode of a number from outside; none for a number that names no mode.
    static std::optional<KeyboardMode> modeFromInteger(std::int64_t value);
    // The line above the grid in the mode; none in NORMAL, where the line is out of sight
    // and keeps whatever text it had.
    static std::optional<std::string> topLabelText(KeyboardMode mode);
};
