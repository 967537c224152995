#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "keyboard/KeyboardMode.h"

// What the grid shows in a mode.
enum class KeyboardContent {
    Catalogue,      // the catalogue's sections as the fonts can draw them
    RecentlyUsed,   // one section: the recently used list and the trash key after it
    Favorites,      // one section: the favourites
    SearchResults,  // one section: the keys found for the query, best first
    UnicodeBlocks,  // Unicode's blocks as the fonts can draw them, one section each
};

// Which of the keys around the grid are selected and enabled in a mode. The composer adds
// its own two rules on top: the custom character key is selected while it is open, and the
// favourite edit key is disabled, so that no tap can start deleting favourites.
struct KeyboardModeKeys {
    bool allCharsSelected;
    bool historySelected;
    bool favoritesSelected;
    bool favoriteEditSelected;
    bool browseSelected;
    // The history and all-characters keys.
    bool modeKeysEnabled;
    bool customCharEnabled;
    // Whether restating the keys sets the side keys' alpha: the editing mode is entered only
    // from the favourites, which show them already.
    bool setsSideKeysAlpha;
};

// Where a mode puts the chrome: three constraint constants and the alpha of the favourite
// edit key, the custom character key and their backdrop.
struct KeyboardModeLayout {
    double favoriteEditKeyTrailing;
    // None: up by the top label's own height, out of sight.
    std::optional<double> topLabelTop;
    double indexTrailing;
    double sideKeysAlpha;
};

// Everything the keyboard knows about one mode, in one row.
struct KeyboardModeRow {
    KeyboardMode mode;
    const char* storedName;
    // The mode the keyboard comes back in when this one was stored.
    KeyboardMode restoredAs;
    // The line above the grid; null where the line is out of sight and keeps its text.
    const char* topLabelText;
    KeyboardContent content;
    // The keys can be deleted with a tap and dragged to a new place.
    bool keysEditable;
    // The side keys' holder lies over the grid's right edge.
    bool sideKeysOverGrid;
    KeyboardModeKeys keys;
    KeyboardModeLayout layout;
};

// The one place that knows each mode: its stored name, the top label's text, what the grid
// shows, the keys' states and the chrome's places; it turns numbers and stored names from
// outside into modes.
class KeyboardModeTable {
public:
    // The mode's row; a value cast from outside the enumeration gets NORMAL's.
    static const KeyboardModeRow& row(KeyboardMode mode);
    // "NORMAL", "HISTORY", "FAVORITES", "FAVORITES_EDIT", "SEARCH" or "BROWSE".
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
