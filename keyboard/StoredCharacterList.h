#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PlistValue.h"

class NSUserDefaults;

// One of the keyboard's lists of the user's own characters (the recently used ones, the
// favourites), kept in the keyboard's store under its key: read on first use, then kept in
// memory, and written, with a synchronize, by store(). The store merges what this keyboard
// added, deleted and moved into the list as the file holds it, so that another keyboard on
// the same store (another panel, a script) keeps its own additions.
class StoredCharacterList {
public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
    // UTF-16 units an entry may take. No key shows more, and a longer one, which only a
    // damaged or hand-edited store holds, would make every layout of its key slow.
    static constexpr std::size_t kLongestEntry = 1000;

    // What a load does with a stored list longer than the limit: it keeps the first entries,
    // and
    enum class Overflow {
        // says nothing: a list whose oldest entries go anyway (the recently used) is longer
        // only where two keyboards' additions were merged;
        Quiet,
        // says in one line how many it left out: only a damaged or hand-made store holds
        // such a list (the favourites, which only the person shortens).
        Told,
    };

    // The store outlives the list.
    StoredCharacterList(std::string key, NSUserDefaults& store, std::size_t limit = kNoLimit,
                        Overflow overflow = Overflow::Quiet);

    // The list, read from the store the first time.
    std::vector<std::string>& characters();
    void setCharacters(std::vector<std::string> characters);
    // Writes the list if it changed since it was read or last written: a list the person
    // did not change keeps in the file what a load left out of it.
    void store();

    // Puts the character first, once, and drops what goes past the limit. An entry that is
    // not acceptable (isAcceptable) is not taken (false): the next load would leave it out,
    // or the store could not save the list with it.
    bool moveToFront(const std::string& character);
    // Puts the character last, once; the same for an entry that is not acceptable, and for
    // a new one when the list is full.
    bool moveToBack(const std::string& character);
    // Whether the list holds as many entries as its limit allows.
    bool isFull() { return characters().size() >= limit_; }
    std::size_t limit() const { return limit_; }
    static bool isTooLong(const std::string& character);
    // Whether a stored file can hold the text: UTF-8 with no character XML forbids (control
    // characters other than tab, line feed and carriage return; U+FFFE, U+FFFF). A list
    // holding any other would be refused whole by every save.
    static bool isStorable(const std::string& character);
    // Not empty, not too long, and storable.
    static bool isAcceptable(const std::string& character);
    // Takes the entry at from out and puts it in at to (at the end when to is past it);
    // false, changing nothing, for a from the list does not hold or a negative to.
    bool move(long from, long to);

    // The strings sanitized() left out that a person would miss, by cause.
    struct LeftOut {
        std::size_t tooLong = 0;
        std::size_t unstorable = 0;
        // Stored entries after the limit's worth, of any kind: not looked at.
        std::size_t pastLimit = 0;
    };
    // What a stored value is trusted for: its acceptable strings, in order, without later
    // duplicates, at most limit of them; anything else would show as empty, doubled or
    // endless keys, or make every save of the list fail. Not an array: an empty list. The
    // counts of what was left out go to leftOut when given.
    static std::vector<std::string> sanitized(const std::optional<PlistValue::Array>& stored,
                                              std::size_t limit, LeftOut* leftOut = nullptr);

private:
    std::string key_;
    NSUserDefaults* store_;
    std::size_t limit_;
    Overflow overflow_;
    std::optional<std::vector<std::string>> characters_;
    // The list as read or last written; none before the first read.
    std::optional<std::vector<std::string>> written_;
};
