#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/PlistValue.h"

// Merges one store's changes to an ordered list of distinct strings (the favourites, the
// recently used) into the list as the file holds it now, which other processes may have
// changed since: a three-way merge from the value this store started its change from.
//
// Entries this store deleted (held at the start, not at the end) go from the file's list
// too, and entries it held at the start that the file's list no longer holds (another
// process deleted them) stay deleted; this store's other entries keep exactly its order;
// entries only the file's list holds (another process added them) stand after the nearest
// entry before them in that list that this store also holds, or at the head, in their own
// order. A store that changed nothing leaves the file's list as it is. Two processes that
// add to one list at once therefore end with both additions, each in its own order, and
// clearing a list removes only what this store had.
class StoredListMerge {
public:
    using List = std::vector<std::string>;

    static List merge(const List& base, const List& mine, const List& theirs);

    // The same on stored values. A base that is absent or no list of strings counts as an
    // empty list (this store held nothing there). None when mine is not a list of distinct
    // strings or theirs no list of strings: then there is nothing to merge and mine stands.
    static std::optional<PlistValue> merge(const std::optional<PlistValue>& base,
                                           const PlistValue& mine, const PlistValue& theirs);
};
