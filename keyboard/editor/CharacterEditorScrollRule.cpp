/*
 * Truncates the cursor and both strip edges to whole points, then gives the distance to the nearer
 * edge when the cursor lies outside the strip.
 */
#include "keyboard/editor/CharacterEditorScrollRule.h"

#include <cstdint>

std::optional<CGFloat> CharacterEditorScrollRule::shift(CGFloat cursorX, CGRect strip) {
    const auto cursor = static_cast<std::int64_t>(cursorX);
    const auto left = static_cast<std::int64_t>(strip.origin.x);
    const auto right = static_cast<std::int64_t>(strip.origin.x + strip.size.width);
    if (left == right) {
        return std::nullopt;
    }
    // For example, a strip from 20 to 220 with the cursor at 5.9 gives 20 - 5 = 15.
    if (cursor < left) {
        return static_cast<CGFloat>(left - cursor);
    }
    if (cursor > right) {
        return static_cast<CGFloat>(right - cursor);
    }
    return 0.0;
}
