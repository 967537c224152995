#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/StoredCharacterList.h"

class NSUserDefaults;

// What the list editor tells the user.
enum class ListMessage {
    // After a first tap on the trash key, on the line above the grid.
    TapTrashAgain,
    // On stderr, for a favourite the list cannot keep.
    FavoriteTooLong,
    FavoriteUnstorable,
    FavoritesFull,
};

// The user's two lists (the recently used characters and the favourites) and the rules that
// change them, each change written to the store at once: a typed key goes to the front of
// the recently used list, a held key or a composed string to the end of the favourites, a
// favourite is deleted or moved, and the trash key clears the recently used list on its
// second tap in a row.
class KeyboardListEditor {
public:
    // The store outlives the editor.
    explicit KeyboardListEditor(NSUserDefaults& store);

    // Told when the favourites change, or the recently used list is replaced or cleared: the
    // changes a grid showing the list must show. A typed key is not told, as the recently
    // used keys stay where the finger found them until the grid is loaded again.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // The lists, read from the store on first use.
    const std::vector<std::string>& recents() { return recents_.characters(); }
    const std::vector<std::string>& favorites() { return favorites_.characters(); }
    void setRecents(std::vector<std::string> list);
    void setFavorites(std::vector<std::string> list);

    void recordTyped(const std::string& text);

    // What a tap on the trash key did.
    enum class TrashTap {
        AskedAgain,  // the first tap: the list is kept until a second one
        Cleared,
    };
    TrashTap tapTrash();
    // Any other tap between the two makes the next one a first tap again.
    void forgetTrashTap() { trashTapped_ = false; }
    bool trashTapped() const { return trashTapped_; }

    // Puts the text last among the favourites, once, and writes the list. A text that the
    // list cannot keep (too long, or holding characters a stored file cannot hold), or a
    // new one when the list is full, is told in one line on stderr and left out; an empty
    // one is left out silently.
    void addFavorite(const std::string& text);
    // Takes the favourite out and writes the list.
    void deleteFavorite(const std::string& text);
    // Takes the favourite out without writing: a change of it is being composed.
    void dropFavorite(const std::string& text);
    // A favourite dragged to another place; written when the drag ends (saveFavorites).
    void moveFavorite(long from, long to);
    void saveFavorites() { favorites_.store(); }

    // The text of a message, from the one table of them, with its value (the longest
    // entry, the favourite quoted) in the place of "%1".
    static std::string messageText(ListMessage message, const std::string& value = "");

private:
    void changed();

    std::function<void()> listener_;
    StoredCharacterList recents_;
    StoredCharacterList favorites_;
    bool trashTapped_ = false;
};
