#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PlistValue.h"

// One of the keyboard's lists of the user's own characters (the recently used ones, the
// favourites), kept in the standard store under its key: read on first use, then kept in
// memory, and written whole, with a synchronize, by store().
class StoredCharacterList {
public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    StoredCharacterList(std::string key, std::size_t limit = kNoLimit);

    // The list, read from the store the first time.
    std::vector<std::string>& characters();
    void setCharacters(std::vector<std::string> characters);
    void store();

    // Puts the character first, once, and drops what goes past the limit.
    void moveToFront(const std::string& character);
    // Puts the character last, once.
    void moveToBack(const std::string& character);
    // Takes the entry at from out and puts it in at to (at the end when to is past it);
    // false, changing nothing, for a from the list does not hold or a negative to.
    bool move(long from, long to);

    // What a stored value is trusted for: its non-empty strings, in order, without later
    // duplicates, at most limit of them; anything else would show as empty or doubled
    // keys. Not an array: an empty list.
    static std::vector<std::string> sanitized(const std::optional<PlistValue::Array>& stored,
                                              std::size_t limit);

private:
    std::string key_;
    std::size_t limit_;
    std::optional<std::vector<std::string>> characters_;
};
