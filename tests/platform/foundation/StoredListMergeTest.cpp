#include "foundation/StoredListMerge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using List = StoredListMerge::List;

// One table row: the three inputs and the merged list expected from them.
struct MergeCase {
    const char* what;
    List base;
    List mine;
    List theirs;
    List expected;
};

TEST(StoredListMerge, MergesThisStoresChangesIntoTheirList) {
    const std::vector<MergeCase> cases = {
        {"nothing changed anywhere", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}},
        {"both appended: the union, each in its own order",
         {"a"},
         {"a", "m1", "m2"},
         {"a", "t1", "t2"},
         {"a", "t1", "t2", "m1", "m2"}},
        {"both started empty", {}, {"m1", "m2"}, {"t1", "t2"}, {"t1", "t2", "m1", "m2"}},
        {"both added the same entry: kept once", {"a"}, {"a", "x"}, {"a", "x"}, {"a", "x"}},
        {"my deletion leaves their list", {"a", "b", "c"}, {"a", "c"}, {"a", "b", "c"}, {"a", "c"}},
        {"my deletion of an entry they moved",
         {"a", "b", "c"},
         {"a", "c"},
         {"b", "a", "c"},
         {"a", "c"}},
        {"nothing changed here: their list stands, moves and deletions included",
         {"a", "b", "c"},
         {"a", "b", "c"},
         {"c", "a", "t"},
         {"c", "a", "t"}},
        {"their deletion of an entry I kept stands",
         {"a", "b"},
         {"a", "b", "m"},
         {"a"},
         {"a", "m"}},
        {"their deletion of an entry I moved stands", {"a", "b"}, {"b", "a"}, {"a"}, {"a"}},
        {"an entry they deleted that I added again is mine", {"a"}, {"a", "b"}, {"a"}, {"a", "b"}},
        {"their addition after an entry I deleted goes after the one before it",
         {"a", "b", "c"},
         {"a", "c"},
         {"a", "b", "t", "c"},
         {"a", "t", "c"}},
        {"their addition at the head stays at the head",
         {"a", "b"},
         {"a", "b", "m"},
         {"t", "a", "b"},
         {"t", "a", "b", "m"}},
        {"clearing removes only what I had", {"a", "b"}, {}, {"a", "t", "b", "u"}, {"t", "u"}},
        {"my move keeps my order",
         {"a", "b", "c"},
         {"c", "a", "b"},
         {"a", "b", "c", "t"},
         {"c", "t", "a", "b"}},
        {"their doubled entries count once", {}, {"m"}, {"t", "t", "m", "t"}, {"t", "m"}},
        {"their list gone empty", {"a"}, {"a", "m"}, {}, {"m"}},
        {"recently used: each put its own in front",
         {"a", "b"},
         {"m", "a", "b"},
         {"t", "a", "b"},
         {"t", "m", "a", "b"}},
    };
    for (const MergeCase& c : cases) {
        // The row's description names it in any failure message.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredListMerge::merge(c.base, c.mine, c.theirs), c.expected);
    }
}

TEST(StoredListMerge, StoredValuesMergeOnlyAsListsOfDistinctStrings) {
    const PlistValue list = PlistValue::arrayOfStrings({"a", "m"});
    const PlistValue theirs = PlistValue::arrayOfStrings({"a", "t"});
    struct ValueCase {
        const char* what;
        std::optional<PlistValue> base;
        PlistValue mine;
        PlistValue theirs;
        std::optional<PlistValue> expected;
    };
    // An absent base and a base of another type both count as empty. With mine a m and theirs a t,
    // m is my addition and goes after their list, giving a t m. Any input that is not a list of
    // distinct strings gives nullopt.
    const std::vector<ValueCase> cases = {
        {"lists of strings", PlistValue::arrayOfStrings({"a"}), list, theirs,
         PlistValue::arrayOfStrings({"a", "t", "m"})},
        {"no base: this store held nothing", std::nullopt, list, theirs,
         PlistValue::arrayOfStrings({"a", "t", "m"})},
        {"a base of another type counts as empty", PlistValue("text"), list, theirs,
         PlistValue::arrayOfStrings({"a", "t", "m"})},
        {"mine is no list", PlistValue::arrayOfStrings({"a"}), PlistValue(3), theirs, std::nullopt},
        {"mine holds a number", std::nullopt,
         PlistValue(PlistValue::Array{PlistValue("a"), PlistValue(1)}), theirs, std::nullopt},
        {"mine holds an entry twice", std::nullopt, PlistValue::arrayOfStrings({"a", "a"}), theirs,
         std::nullopt},
        {"theirs is no list", std::nullopt, list, PlistValue("text"), std::nullopt},
        {"theirs holds a dictionary", std::nullopt, list,
         PlistValue(PlistValue::Array{PlistValue(PlistValue::Dictionary{})}), std::nullopt},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredListMerge::merge(c.base, c.mine, c.theirs), c.expected);
    }
}

}  // namespace
