#include "foundation/StoredListMerge.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The list without its later repeats.
StoredListMerge::List distinct(const StoredListMerge::List& list) {
    StoredListMerge::List result;
    std::unordered_set<std::string_view> seen;
    for (const std::string& entry : list) {
        if (seen.insert(entry).second) {
            result.push_back(entry);
        }
    }
    return result;
}

}  // namespace

StoredListMerge::List StoredListMerge::merge(const List& base, const List& mine,
                                             const List& theirs) {
    // Nothing of this store's to apply: a save that only repeats the list keeps whatever the
    // others did to it, their moves included.
    if (mine == base) {
        return distinct(theirs);
    }
    // Where each of this store's entries stands in its own list.
    std::unordered_map<std::string_view, std::size_t> minePlace;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        minePlace.emplace(mine[i], i);
    }
    const std::unordered_set<std::string_view> inBase(base.begin(), base.end());
    const std::unordered_set<std::string_view> inTheirs(theirs.begin(), theirs.end());
    // The entries only theirs holds, by the place of the entry of mine they follow: index 0
    // for the head, i + 1 for after mine[i].
    std::vector<std::vector<std::string_view>> after(mine.size() + 1);
    std::unordered_set<std::string_view> taken;
    std::size_t anchor = 0;
    for (const std::string& entry : theirs) {
        if (const auto place = minePlace.find(entry); place != minePlace.end()) {
            anchor = place->second + 1;
            continue;
        }
        // An entry this store had and took out stays out.
        if (inBase.contains(entry) || !taken.insert(entry).second) {
            continue;
        }
        after[anchor].push_back(entry);
    }
    List merged;
    merged.reserve(mine.size() + taken.size());
    for (std::size_t i = 0; i <= mine.size(); ++i) {
        // An entry of this store's that it had already and the others took out stays out;
        // one it added since is its own addition.
        if (i > 0 && (inTheirs.contains(mine[i - 1]) || !inBase.contains(mine[i - 1]))) {
            merged.push_back(mine[i - 1]);
        }
        for (const std::string_view entry : after[i]) {
            merged.emplace_back(entry);
        }
    }
    return merged;
}

std::optional<PlistValue> StoredListMerge::merge(const std::optional<PlistValue>& base,
                                                 const PlistValue& mine, const PlistValue& theirs) {
    const auto mineList = mine.asStringArray();
    const auto theirList = theirs.asStringArray();
    if (!mineList || !theirList) {
        return std::nullopt;
    }
    std::unordered_set<std::string_view> distinct;
    for (const std::string& entry : *mineList) {
        if (!distinct.insert(entry).second) {
            return std::nullopt;
        }
    }
    const auto baseList = base ? base->asStringArray() : std::nullopt;
    // GCC 12 inlines the destruction of the returned value's variant and then warns that the
    // string of its opaque alternative would be freed from the stack, on a path where that
    // alternative is never the one held: a false positive of the compiler.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
    return PlistValue::arrayOfStrings(merge(baseList.value_or(List{}), *mineList, *theirList));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}
