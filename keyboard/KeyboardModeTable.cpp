#include "keyboard/KeyboardModeTable.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace {

struct Row {
    KeyboardMode mode;
    const char* storedName;
    KeyboardMode restoredAs;
    const char* topLabelText;  // null: the text is not changed
};

constexpr Row kRows[] = {
    {KeyboardMode::NORMAL, "NORMAL", KeyboardMode::NORMAL, nullptr},
    {KeyboardMode::HISTORY, "HISTORY", KeyboardMode::HISTORY, "Recently Used"},
    {KeyboardMode::FAVORITES, "FAVORITES", KeyboardMode::FAVORITES,
     "Tap and hold keys to add favorites."},
    {KeyboardMode::FAVORITES_EDIT, "FAVORITES_EDIT", KeyboardMode::FAVORITES,
     "Tap to delete. Tap, hold and drag to reorder."},
};

const Row& rowOf(KeyboardMode mode) {
    const auto found = std::find_if(std::begin(kRows), std::end(kRows),
                                    [mode](const Row& row) { return row.mode == mode; });
    // Every enumerator has a row; a value cast from outside the table counts as NORMAL.
    return found != std::end(kRows) ? *found : kRows[0];
}

}  // namespace

const char* KeyboardModeTable::storedName(KeyboardMode mode) {
    return rowOf(mode).storedName;
}

std::optional<KeyboardMode> KeyboardModeTable::restoredMode(const std::string& storedName) {
    for (const Row& row : kRows) {
        if (storedName == row.storedName) {
            return row.restoredAs;
        }
    }
    return std::nullopt;
}

std::optional<KeyboardMode> KeyboardModeTable::modeFromInteger(std::int64_t value) {
    for (const Row& row : kRows) {
        if (value == static_cast<std::int64_t>(row.mode)) {
            return row.mode;
        }
    }
    return std::nullopt;
}

std::optional<std::string> KeyboardModeTable::topLabelText(KeyboardMode mode) {
    const char* text = rowOf(mode).topLabelText;
    return text ? std::optional<std::string>(text) : std::nullopt;
}

std::ostream& operator<<(std::ostream& stream, KeyboardMode mode) {
    return stream << KeyboardModeTable::storedName(mode);
}
