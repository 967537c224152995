#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "StoreTestFolder.h"
#include "foundation/NSUserDefaults.h"
#include "platform/foundation/ListOrder.h"

namespace {

class NSUserDefaultsListTest : public StoreTestFolder {
protected:
    std::vector<std::string> storedList() const {
        return NSUserDefaults(path_).stringArrayForKey(kKey).value_or(std::vector<std::string>{});
    }

    static constexpr const char* kKey = "favoritesCharacterArray";
};

// Two processes add their own entries to one list at the same time, each saving after
// every addition, so that their saves interleave: the file ends with every entry of both,
// each process's in its own order.
TEST_F(NSUserDefaultsListTest, TwoProcessesAddingToOneListKeepEachOthersEntries) {
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each starts from the list as it loads it, as a keyboard does, whatever the other
            // has saved by then.
            NSUserDefaults store(path_);
            std::vector<std::string> list =
                store.stringArrayForKey(kKey).value_or(std::vector<std::string>{});
            for (const std::string& entry : numberedEntries(prefix, kEach)) {
                list.push_back(entry);
                store.setStringListForKey(list, kKey);
                store.synchronize();
                if (!store.flush()) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    expectChildrenSucceed(children);
    const std::vector<std::string> stored = storedList();
    std::printf("each of two processes added %d entries; %zu kept\n", kEach, stored.size());
    EXPECT_EQ(stored.size(), 2u * kEach);
    EXPECT_TRUE(holdsInOrder(stored, numberedEntries("a", kEach)));
    EXPECT_TRUE(holdsInOrder(stored, numberedEntries("b", kEach)));
}

TEST_F(NSUserDefaultsListTest, DeletionsAndClearingRemoveOnlyWhatThisStoreHad) {
    {
        NSUserDefaults store(path_);
        store.setStringListForKey({"a", "b", "c"}, kKey);
        ASSERT_TRUE(save(store));
    }
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setStringListForKey({"a", "b", "c", "f"}, kKey);
    ASSERT_TRUE(save(first));
    // The second store never saw f: its deletion of b and its move of c keep f, after c,
    // which it followed.
    second.setStringListForKey({"c", "a"}, kKey);
    ASSERT_TRUE(save(second));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"c", "f", "a"}));
    // Clearing its list takes away what the second store held, not what the first added.
    second.setStringListForKey({}, kKey);
    ASSERT_TRUE(save(second));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"f"}));
}

// A favourite that one keyboard deleted does not come back when another, which still shows
// it, saves a change of its own.
TEST_F(NSUserDefaultsListTest, AnotherStoresDeletionStaysWhenThisStoreSavesItsChange) {
    {
        NSUserDefaults store(path_);
        store.setStringListForKey({"a", "b"}, kKey);
        ASSERT_TRUE(save(store));
    }
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setStringListForKey({"a"}, kKey);
    ASSERT_TRUE(save(first));
    second.setStringListForKey({"a", "b", "c"}, kKey);
    ASSERT_TRUE(save(second));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"a", "c"}));
}

// A store that loaded no list (a fresh store) has deleted nothing of what another one added.
TEST_F(NSUserDefaultsListTest, AStoreThatLoadedNoListKeepsTheOthersEntries) {
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setStringListForKey({"a"}, kKey);
    ASSERT_TRUE(save(first));
    second.setStringListForKey({"m1"}, kKey);
    second.setStringListForKey({"m1", "m2"}, kKey);
    ASSERT_TRUE(save(second));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"a", "m1", "m2"}));
    first.setStringListForKey({"a", "f"}, kKey);
    ASSERT_TRUE(save(first));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"a", "m1", "m2", "f"}));
}

// Only keys set as lists merge: any other array (a cache whose entries belong together,
// such as the catalogue's section titles) is written whole, as this store holds it.
TEST_F(NSUserDefaultsListTest, OtherArraysAreReplacedWhole) {
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setObjectForKey(PlistValue::arrayOfStrings({"Arrows", "Maths"}), "sectionTitlesArray");
    ASSERT_TRUE(save(first));
    second.setObjectForKey(PlistValue::arrayOfStrings({"Arrows", "Greek"}), "sectionTitlesArray");
    ASSERT_TRUE(save(second));
    EXPECT_EQ(NSUserDefaults(path_).stringArrayForKey("sectionTitlesArray"),
              (std::vector<std::string>{"Arrows", "Greek"}));
}

// A list another process left as something else (a hand-edited store) is no list to merge
// into: this store's list replaces it.
TEST_F(NSUserDefaultsListTest, AValueThatIsNoListIsReplaced) {
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setObjectForKey(PlistValue(7), kKey);
    ASSERT_TRUE(save(first));
    second.setStringListForKey({"m"}, kKey);
    ASSERT_TRUE(save(second));
    EXPECT_EQ(storedList(), (std::vector<std::string>{"m"}));
}

}  // namespace
