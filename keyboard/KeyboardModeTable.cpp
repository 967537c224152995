/*
 * Holds one constant row per keyboard mode and answers every lookup from it. row finds a mode's
 * row by linear search and falls back to the first row. storedName and topLabelText read fields of
 * that row. restoredMode and modeFromInteger go the other way, from outside text or numbers to a
 * mode, giving none when nothing matches. The stream operator for KeyboardMode is defined here and
 * prints the stored name.
 */
#include "keyboard/KeyboardModeTable.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "foundation/Localization.h"
namespace {

using M = KeyboardMode;
using C = KeyboardContent;

// kRows[0] must stay NORMAL's row, because row falls back to it. Stored names must stay distinct,
// because restoredMode takes the first match. The keys follow KeyboardModeKeys' order: five
// selections, then mode keys enabled, custom character enabled and sets side keys alpha. The
// layout follows KeyboardModeLayout: favourite edit key trailing, top label top, index trailing
// and side keys alpha. Example: FAVORITES_EDIT selects the favourites and edit keys, disables the
// mode and custom keys, and comes back as FAVORITES.
constexpr KeyboardModeRow kRows[] = {
    {.mode = M::NORMAL,
     .storedName = "NORMAL",
     .restoredAs = M::NORMAL,
     .topLabelText = nullptr,
     .content = C::Catalogue,
     .keysEditable = false,
     .sideKeysOverGrid = false,
     .keys = {true, false, false, false, false, true, true, true},
     .layout = {25, std::nullopt, 0, 0.0}},
    {.mode = M::HISTORY,
     .storedName = "HISTORY",
     .restoredAs = M::HISTORY,
     .topLabelText = trNoop("Recently Used"),
     .content = C::RecentlyUsed,
     .keysEditable = false,
     .sideKeysOverGrid = false,
     .keys = {false, true, false, false, false, true, true, true},
     .layout = {50, 3, 27, 0.0}},
    {.mode = M::FAVORITES,
     .storedName = "FAVORITES",
     .restoredAs = M::FAVORITES,
     .topLabelText = trNoop("Tap and hold keys to add favorites."),
     .content = C::Favorites,
     .keysEditable = false,
     .sideKeysOverGrid = true,
     .keys = {false, false, true, false, false, true, true, true},
     .layout = {0, 3, 27, 1.0}},
    {.mode = M::FAVORITES_EDIT,
     .storedName = "FAVORITES_EDIT",
     .restoredAs = M::FAVORITES,
     .topLabelText = trNoop("Tap to delete. Tap, hold and drag to reorder."),
     .content = C::Favorites,
     .keysEditable = true,
     .sideKeysOverGrid = true,
     .keys = {false, false, true, true, false, false, false, false},
     .layout = {0, 3, 27, 1.0}},
    // Never restored: a new start shows the catalogue rather than an empty search.
    {.mode = M::SEARCH,
     .storedName = "SEARCH",
     .restoredAs = M::NORMAL,
     .topLabelText = trNoop("Type to search"),
     .content = C::SearchResults,
     .keysEditable = false,
     .sideKeysOverGrid = false,
     .keys = {false, false, false, false, false, true, true, true},
     .layout = {50, 3, 27, 0.0}},
    // The catalogue's chrome, with the line above the grid naming the block in sight.
    {.mode = M::BROWSE,
     .storedName = "BROWSE",
     .restoredAs = M::BROWSE,
     .topLabelText = nullptr,
     .content = C::UnicodeBlocks,
     .keysEditable = false,
     .sideKeysOverGrid = false,
     .keys = {false, false, false, false, true, true, true, true},
     .layout = {25, 3, 0, 0.0}},
};

}  // namespace

// A linear search over the six rows.
const KeyboardModeRow& KeyboardModeTable::row(KeyboardMode mode) {
    const auto found =
        std::find_if(std::begin(kRows), std::end(kRows),
                     [mode](const KeyboardModeRow& row) { return row.mode == mode; });
    // Every enumerator has a row; a value cast from outside the table counts as NORMAL.
    return found != std::end(kRows) ? *found : kRows[0];
}

const char* KeyboardModeTable::storedName(KeyboardMode mode) {
    return row(mode).storedName;
}

// Matches the whole text exactly, case included, and gives the row's restoredAs. Example: "SEARCH"
// gives NORMAL.
std::optional<KeyboardMode> KeyboardModeTable::restoredMode(const std::string& storedName) {
    for (const KeyboardModeRow& row : kRows) {
        if (storedName == row.storedName) {
            return row.restoredAs;
        }
    }
    return std::nullopt;
}

// Compares against each row's underlying value. Example: 4 gives SEARCH, while 6 or -1 gives none.
std::optional<KeyboardMode> KeyboardModeTable::modeFromInteger(std::int64_t value) {
    for (const KeyboardModeRow& row : kRows) {
        if (value == static_cast<std::int64_t>(row.mode)) {
            return row.mode;
        }
    }
    return std::nullopt;
}

// Through row's fallback, a mode outside the enumeration also gives none here.
std::optional<std::string> KeyboardModeTable::topLabelText(KeyboardMode mode) {
    const char* text = row(mode).topLabelText;
    // The table keeps the English text; the person reads its translation.
    return text ? std::optional<std::string>(tr(text)) : std::nullopt;
}

// Goes through row, so a mode outside the enumeration prints "NORMAL".
std::ostream& operator<<(std::ostream& stream, KeyboardMode mode) {
    return stream << KeyboardModeTable::storedName(mode);
}
