/*
 * Tests StoredCharacterList, a list of strings kept under one key of an NSUserDefaults store.
 * sanitized() filters stored values down to unique, non-empty strings a stored file can hold, of
 * at most kLongestEntry UTF-16 units, up to a limit. A list reads the store on its first use,
 * changes only in memory through setCharacters, move, moveToFront and moveToBack, and writes only
 * on store(). A load that leaves entries out tells it in one stderr line. Each test points the
 * standard store at a fresh temporary folder.
 */
#include "keyboard/StoredCharacterList.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/NSUserDefaults.h"

namespace {

using Strings = std::vector<std::string>;

// A list on a store of its own in a fresh folder.
class StoredCharacterListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/glyphboard-list-XXXXXX";
        folder_ = mkdtemp(pattern);
        // The standard store is pointed at the test's folder before any test uses store(), so
        // every write lands there.
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
    }
    void TearDown() override {
        // The standard store's writes land in the folder; they finish before it goes.
        NSUserDefaults::waitForPendingWrites();
        std::filesystem::remove_all(folder_);
    }
    // The standard store that SetUp pointed at the folder; lists made in a test share it.
    NSUserDefaults& store() { return NSUserDefaults::standardUserDefaults(); }

    std::string folder_;
};

}  // namespace

TEST_F(StoredCharacterListTest, TrustsOnlyNonEmptyStringsOnceUpToTheLimit) {
    // The opaque entry is a value of a type the store does not represent (data, a date).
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
    // A missing key gives an empty list.
    EXPECT_TRUE(StoredCharacterList::sanitized(std::nullopt, 10).empty());
}

TEST_F(StoredCharacterListTest, ReadsOnFirstUseAndWritesOnlyWhenStored) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "list");
    // Limit 3: each new entry put in front pushes the last one out once the list is full.
    StoredCharacterList list("list", store(), 3);
    EXPECT_EQ(list.characters(), (Strings{"x", "y"}));
    // Kept in memory: a later change of the store is not read again.
    store().setObjectForKey(PlistValue::arrayOfStrings({"z"}), "list");
    list.moveToFront("w");
    list.moveToFront("y");
    // From {x, y}: "w" gives {w, x, y}, "y" moves up to give {y, w, x}, and "v" gives {v, y, w,
    // x}, cut to three.
    list.moveToFront("v");
    EXPECT_EQ(list.characters(), (Strings{"v", "y", "w"}));
    // The store still holds what was set directly until the list's store() writes it.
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
        StoredCharacterList list("list", store());
        list.setCharacters({"a", "b", "c", "d", "e"});
        EXPECT_EQ(list.move(c.from, c.to), c.moved);
        EXPECT_EQ(list.characters(), c.expected);
    }
    StoredCharacterList favourites("list", store());
    favourites.setCharacters({"a", "b"});
    // moveToBack sends an entry the list holds to the end and appends a new one: "a" goes last,
    // then "c" is added.
    favourites.moveToBack("a");
    favourites.moveToBack("c");
    EXPECT_EQ(favourites.characters(), (Strings{"b", "a", "c"}));
}

TEST_F(StoredCharacterListTest, LeavesOutEntriesLongerThanAThousandUnits) {
    std::string tiles;  // 500 characters beyond the BMP: 1000 units, 2000 bytes
    for (int i = 0; i < 500; ++i) {
        tiles += "\U0001F004";
    }
    const std::string longest(StoredCharacterList::kLongestEntry, 'x');
    // The limit is counted in UTF-16 units, not bytes: the tiles, at exactly 1000 units and 2000
    // bytes, are kept, while one more unit drops an entry.
    const PlistValue::Array stored{PlistValue(longest + "x"), PlistValue(tiles),
                                   PlistValue(tiles + "a"), PlistValue(longest), PlistValue("b")};
    StoredCharacterList::LeftOut leftOut;
    EXPECT_EQ(StoredCharacterList::sanitized(stored, 10, &leftOut), (Strings{tiles, longest, "b"}));
    EXPECT_EQ(leftOut.tooLong, 2u);
    EXPECT_EQ(leftOut.unstorable, 0u);

    // Loading tells it in one line, naming the store and the list.
    store().setObjectForKey(PlistValue(stored), "list");
    StoredCharacterList list("list", store());
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.characters().size(), 3u);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find(store().path()), std::string::npos) << error;
    EXPECT_NE(error.find("list"), std::string::npos) << error;
}

TEST_F(StoredCharacterListTest, LoadsAHundredThousandEntriesInOnePass) {
    // Duplicates are checked against a set: a quadratic check would compare five billion
    // pairs here and never finish in a test's time.
    PlistValue::Array stored;
    for (int i = 0; i < 100'000; ++i) {
        // i % 60000 stores 0 to 59999 and then repeats 0 to 39999; the repeats are dropped and the
        // first-seen order is kept.
        stored.emplace_back(std::to_string(i % 60'000));
    }
    const Strings list = StoredCharacterList::sanitized(stored, StoredCharacterList::kNoLimit);
    ASSERT_EQ(list.size(), 60'000u);
    EXPECT_EQ(list.front(), "0");
    EXPECT_EQ(list.back(), "59999");
}

TEST_F(StoredCharacterListTest, NeverTakesInAnEntryThatTheNextLoadWouldLeaveOut) {
    StoredCharacterList list("list", store(), 3);
    const std::string tooLong(StoredCharacterList::kLongestEntry + 1, 'x');
    // An empty entry or one longer than kLongestEntry is refused by both moves; one exactly
    // kLongestEntry units long is taken.
    EXPECT_TRUE(list.moveToBack("a"));
    EXPECT_FALSE(list.moveToBack(tooLong));
    EXPECT_FALSE(list.moveToFront(tooLong));
    EXPECT_FALSE(list.moveToBack(""));
    EXPECT_FALSE(list.moveToFront(""));
    EXPECT_TRUE(list.moveToFront(std::string(StoredCharacterList::kLongestEntry, 'y')));
    list.store();
    StoredCharacterList reloaded("list", store(), 3);
    // A reload gives the same two entries, so nothing was taken in that a load would then drop.
    EXPECT_EQ(reloaded.characters(), list.characters());
    EXPECT_EQ(list.characters().size(), 2u);
}

TEST_F(StoredCharacterListTest, LeavesOutTextAStoredFileCannotHoldSoThatSavesKeepWorking) {
    const PlistValue::Array stored{PlistValue("a"),        PlistValue("\x01"),
                                   PlistValue("b\x1b[0m"), PlistValue("\uFFFE"),
                                   PlistValue("\uFFFD"),   PlistValue("c")};
    StoredCharacterList::LeftOut leftOut;
    EXPECT_EQ(StoredCharacterList::sanitized(stored, 10, &leftOut), (Strings{"a", "\uFFFD", "c"}));
    EXPECT_EQ(leftOut.unstorable, 3u);

    // Loading tells it in one line, and the list saves again. The file is written as a
    // damaged one would be, past the store's own checks.
    const std::string path = folder_ + "/damaged.plist";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                           "<dict><key>list</key><array><string>a</string>"
                           "<string>&#1;</string><string>\x1b</string></array></dict></plist>";
    // From here the standard store reads the damaged file.
    NSUserDefaults::setStandardUserDefaultsPath(path);
    StoredCharacterList list("list", store());
    testing::internal::CaptureStderr();
    // Both the &#1; reference and the raw escape byte are left out, leaving only "a".
    EXPECT_EQ(list.characters(), (Strings{"a"}));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_NE(error.find("2 with characters a stored file cannot hold"), std::string::npos)
        << error;
    // Stderr is captured again to show that saving after the load reports nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(list.moveToFront("z"));
    list.store();
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A fresh list on the same store reads the saved entries back.
    EXPECT_EQ(StoredCharacterList("list", store()).characters(), (Strings{"z", "a"}));
}

TEST_F(StoredCharacterListTest, NeverTakesInTextAStoredFileCannotHold) {
    StoredCharacterList list("list", store());
    for (const std::string& text :
         {std::string("\x1b"), std::string("a\x01"), std::string("\uFFFF"), std::string("\xff")}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(list.moveToFront(text));
        EXPECT_FALSE(list.moveToBack(text));
    }
    EXPECT_TRUE(list.characters().empty());
}

TEST_F(StoredCharacterListTest, ALoadPastTheLimitIsToldOnlyWhereTheListHasNoRuleOfLength) {
    Strings stored;
    for (int i = 0; i < 10; ++i) {
        stored.push_back(std::to_string(i));
    }
    const std::string path = store().path();
    store().setObjectForKey(PlistValue::arrayOfStrings(stored), "list");
    ASSERT_TRUE(store().flush());
    struct Case {
        StoredCharacterList::Overflow overflow;
        std::size_t lines;
    };
    // Both lists load the first four of ten. Only the Told list reports the six left out; the
    // Quiet one stays silent.
    for (const Case& c : {Case{StoredCharacterList::Overflow::Quiet, 0},
                          Case{StoredCharacterList::Overflow::Told, 1}}) {
        StoredCharacterList list("list", store(), 4, c.overflow);
        testing::internal::CaptureStderr();
        EXPECT_EQ(list.characters(), (Strings{"0", "1", "2", "3"}));
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(static_cast<std::size_t>(std::count(error.begin(), error.end(), '\n')), c.lines)
            << error;
        if (c.lines > 0) {
            EXPECT_NE(error.find("6 past the first 4"), std::string::npos) << error;
        }
    }
}

TEST_F(StoredCharacterListTest, WhatALoadLeftOutStaysInTheFileUntilTheListChanges) {
    Strings stored;
    for (int i = 0; i < 10; ++i) {
        stored.push_back(std::to_string(i));
    }
    // An eleventh entry too long to load, so the file holds more than the list takes in.
    stored.push_back(std::string(StoredCharacterList::kLongestEntry + 1, 'x'));
    store().setObjectForKey(PlistValue::arrayOfStrings(stored), "list");
    ASSERT_TRUE(store().flush());
    // The first four stored entries, which are the ones the load keeps.
    const Strings leftOut(stored.begin(), stored.begin() + 4);
    {
        StoredCharacterList list("list", store(), 4, StoredCharacterList::Overflow::Told);
        testing::internal::CaptureStderr();
        ASSERT_EQ(list.characters(), leftOut);
        testing::internal::GetCapturedStderr();
        // A save of the unchanged list, as a drag that ends where it began makes.
        list.store();
        ASSERT_TRUE(store().flush());
        // Storing the unchanged list leaves the file as it was, still holding all eleven entries,
        // the too-long one included.
        EXPECT_EQ(store().stringArrayForKey("list"), stored);

        // A full list takes no new entry; one it holds moves.
        EXPECT_TRUE(list.isFull());
        // The list is at its limit of four, so a new entry is refused, while "0", which it holds,
        // moves to the end.
        EXPECT_FALSE(list.moveToBack("new"));
        EXPECT_TRUE(list.moveToBack("0"));
        list.store();
        ASSERT_TRUE(store().flush());
    }
    // Once the list has changed, storing it writes only its four entries, and what the load left
    // out is gone from the file.
    EXPECT_EQ(store().stringArrayForKey("list"), (Strings{"1", "2", "3", "0"}));
}
