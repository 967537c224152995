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
    // UTF-16 units an entry may take. No key shows more, and a longer one, which only a
    // damaged or hand-edited store holds, would make every layout of its key slow.
    static constexpr std::size_t kLongestEntry = 1000;

    StoredCharacterList(std::string key, std::size_t limit = kNoLimit);

    // The list, read from the store the first time.
    std::vector<std::string>& characters();
    void setCharacters(std::vector<std::string> characters);
    void store();

    // Puts the character first, once, and drops what goes past the limit. An entry that is
    // not kept (isKept) is not taken (false): the next load would leave it out.
    bool moveToFront(const std::string& character);
    // Puts the character last, once; the same for an entry that is not kept.
    bool moveToBack(const std::string& character);
    // Whether a load keeps the entry: not empty, not longer than kLongestEntry, and text
    // that the store can write.
    static bool isKept(const std::string& character);
    static bool isTooLong(const std::string& character);
    // Takes the entry at from out and puts it in at to (at the end when to is past it);
    // false, changing nothing, for a from the list does not hold or a negative to.
    bool move(long from, long to);

    // What a stored value is trusted for: its non-empty strings of at most kLongestEntry
    // units that the store can write back, in order, without later duplicates, at most limit
    // of them; anything else would show as empty, doubled or endless keys, or have the store
    // refuse every later save of the list. Not an array: an empty list. The count of
    // entries left out for their length goes to tooLong when given.
    static std::vector<std::string> sanitized(const std::optional<PlistValue::Array>& stored,
                                              std::size_t limit, std::size_t* tooLong = nullptr);

private:
    std::string key_;
    std::size_t limit_;
    std::optional<std::vector<std::string>> characters_;
};
