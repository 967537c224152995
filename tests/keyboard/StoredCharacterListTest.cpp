#include "keyboard/StoredCharacterList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "foundation/NSUserDefaults.h"

namespace {

using Strings = std::vector<std::string>;

// A list on a store of its own in a fresh folder.
class StoredCharacterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glyphboard-list-XXXXXX";
        folder_ = mkdtemp(pattern);
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
    }
    void TearDown() override {
        // The standard store's writes land in the folder; they finish before it goes.
        NSUserDefaults::waitForPendingWrites();
        std::filesystem::remove_all(folder_);
    }
    NSUserDefaults& store() { return NSUserDefaults::standardUserDefaults(); }

    std::string folder_;
};

}  // namespace

TEST_F(StoredCharacterListTest, TrustsOnlyNonEmptyStringsOnceUpToTheLimit) {
    // The opaque entry is what the store makes of text that is not UTF-8.
    const PlistValue::Array stored{
        PlistValue("a"),
        PlistValue(3),
        PlistValue(""),
        PlistValue("b"),
        PlistValue("a"),
        PlistValue("c"),
        PlistValue(PlistValue::Opaque{"string", "<string>\xff</string>"}),
        PlistValue("d")};
    struct Case {
        std::size_t limit;
        Strings expected;
    };
    const Case cases[] = {
        {StoredCharacterList::kNoLimit, {"a", "b", "c", "d"}}, {3, {"a", "b", "c"}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(StoredCharacterList::sanitized(stored, c.limit), c.expected);
    }
    EXPECT_TRUE(StoredCharacterList::sanitized(std::nullopt, 10).empty());
}

TEST_F(StoredCharacterListTest, ReadsOnFirstUseAndWritesOnlyWhenStored) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "list");
    StoredCharacterList list("list", 3);
    EXPECT_EQ(list.characters(), (Strings{"x", "y"}));
    // Kept in memory: a later change of the store is not read again.
    store().setObjectForKey(PlistValue::arrayOfStrings({"z"}), "list");
    list.moveToFront("w");
    list.moveToFront("y");
    list.moveToFront("v");
    EXPECT_EQ(list.characters(), (Strings{"v", "y", "w"}));
    EXPECT_EQ(store().stringArrayForKey("list"), Strings{"z"});
    list.store();
    EXPECT_EQ(store().stringArrayForKey("list"), (Strings{"v", "y", "w"}));
}

TEST_F(StoredCharacterListTest, MovesAnEntryWithinTheListOrNotAtAll) {
    struct Case {
        long from;
        long to;
        bool moved;
        Strings expected;
    };
    const Case cases[] = {
        {0, 3, true, {"b", "c", "d", "a", "e"}},   {4, 0, true, {"e", "a", "b", "c", "d"}},
        {1, 9, true, {"a", "c", "d", "e", "b"}},   {2, 2, true, {"a", "b", "c", "d", "e"}},
        {5, 0, false, {"a", "b", "c", "d", "e"}},  {-1, 0, false, {"a", "b", "c", "d", "e"}},
        {0, -1, false, {"a", "b", "c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        StoredCharacterList list("list");
        list.setCharacters({"a", "b", "c", "d", "e"});
        EXPECT_EQ(list.move(c.from, c.to), c.moved);
        EXPECT_EQ(list.characters(), c.expected);
    }
    StoredCharacterList favourites("list");
    favourites.setCharacters({"a", "b"});
    favourites.moveToBack("a");
    favourites.moveToBack("c");
    EXPECT_EQ(favourites.characters(), (Strings{"b", "a", "c"}));
}
