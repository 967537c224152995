#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Where the keys of a keyboard that opens on the favourites lie, for the tests that click
// the program's panel: a store with the favourites, and the keys' frames as the program
// lays them out headless on a copy of it (the panel lays them out the same at the same
// size).
struct KeyFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Where a click lands: a little in from the left edge, half way down, so that a key
    // at the end of a row is clicked clear of the edit key above its right end.
    std::pair<int, int> clickPoint() const;
};

class FavoriteKeyFrames {
public:
    // Writes a store that opens the keyboard in its favourites mode with these keys.
    static void writeStore(const std::string& path, const std::vector<std::string>& favorites);
    // The frame of each favourite key, by its text, and of the delete and globe keys
    // ("backKey", "globeKey"), in the keyboard's points, as the program lays out the store
    // in the folder ("store.plist"); the program's output goes with them when something is
    // missing.
    // A script given runs first (to show another mode, say), and the named keys looked for
    // can be others.
    static std::map<std::string, KeyFrame> read(const std::string& program,
                                                const std::string& folder, std::string& output,
                                                const std::string& before = "",
                                                const std::vector<std::string>& named = {
                                                    "backKey", "globeKey"});

    // Where the key to the catalogue and the magnifier lie ("allCharsKey", "searchKey"), and
    // the keys found for the query once it is typed, in the store in the folder.
    struct SearchFrames {
        std::map<std::string, KeyFrame> catalogue;
        std::map<std::string, KeyFrame> found;
    };
    static SearchFrames readSearch(const std::string& program, const std::string& folder,
                                   const std::string& query, std::string& output);
};
