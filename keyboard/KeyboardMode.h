#pragma once

#include <cstdint>

// The keyboard's modes, as keyboardState holds them.
enum KeyboardMode : std::int32_t {
    NORMAL = 0,
    HISTORY = 1,
    FAVORITES = 2,
    FAVORITES_EDIT = 3,
};
