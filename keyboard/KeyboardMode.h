#pragma once

#include <cstdint>
#include <iosfwd>

// The keyboard's modes, as keyboardState holds them, with the values they have always had.
enum class KeyboardMode : std::int32_t {
    NORMAL = 0,
    HISTORY = 1,
    FAVORITES = 2,
    FAVORITES_EDIT = 3,
    // The keys found for a query, in place of the catalogue.
    SEARCH = 4,
    // Unicode's blocks, one section each, in place of the catalogue.
    BROWSE = 5,
};

// Writes the mode's stored name, for logs and test messages.
std::ostream& operator<<(std::ostream& stream, KeyboardMode mode);
