/*
 * Checks how NSUserDefaults treats the content and the kind of file at its path. A file nested
 * deeper than 64 levels is set aside as corrupt with one message. Dates, data and mended strings
 * read from a file are written back. Values a file cannot hold are refused when they are set, a
 * folder or special file at the path is never touched, and stale temporary files are removed on
 * load. nestedFile builds such file bytes by hand and nestedValue builds the same shape in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StoreTestFolder.h"
#include "foundation/NSUserDefaults.h"

namespace {

namespace fs = std::filesystem;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";

// A store file whose key "deep" holds arrays nested so that the file has levels in all,
// its top-level dictionary counted.
std::string nestedFile(int levels) {
    // The top dictionary is level one, so levels − 1 arrays are opened and then closed around
    // nothing: nestedFile(3) gives a dictionary, an array and an empty inner array under "deep".
    std::string bytes = kHead + "<dict><key>kept</key><string>yes</string><key>deep</key>";
    for (int i = 1; i < levels; ++i) {
        bytes += "<array>";
    }
    for (int i = 1; i < levels; ++i) {
        bytes += "</array>";
    }
    return bytes + "</dict></plist>";
}

PlistValue nestedValue(int levels) {
    // An empty array is wrapped levels − 1 times: nestedValue(3) is [[[]]], three array levels.
    // Set under a key, it gains the store's dictionary as one more level.
    PlistValue value = PlistValue::Array{};
    for (int i = 1; i < levels; ++i) {
        value = PlistValue::Array{value};
    }
    return value;
}

class NSUserDefaultsFileTest : public StoreTestFolder {};

TEST_F(NSUserDefaultsFileTest, NestingDeeperThanSixtyFourLevelsIsAnUnreadableFile) {
    struct Case {
        int levels;
        bool loads;
    };
    // 64 levels is the limit and loads; 65 is one level too deep, and 200000 checks that a far
    // deeper file fails the same way.
    for (const Case& c : {Case{64, true}, Case{65, false}, Case{200000, false}}) {
        SCOPED_TRACE(c.levels);
        // Set-aside files from the previous case are removed, so the count below sees only this
        // case's file.
        for (const std::string& aside : filesStartingWith("defaults.plist.corrupt")) {
            fs::remove(folder_ + "/" + aside);
        }
        writeFile(path_, nestedFile(c.levels));
        testing::internal::CaptureStderr();
        NSUserDefaults store(path_);
        const auto told = lines(testing::internal::GetCapturedStderr());
        EXPECT_EQ(store.stringForKey("kept").has_value(), c.loads);
        // A file that fails to load is moved aside under a defaults.plist.corrupt- name, and the
        // store starts without the kept key.
        EXPECT_EQ(filesStartingWith("defaults.plist.corrupt-").size(), c.loads ? 0u : 1u);
        ASSERT_EQ(told.size(), c.loads ? 0u : 1u);
        if (!c.loads) {
            EXPECT_NE(told[0].find(path_), std::string::npos) << told[0];
            EXPECT_NE(told[0].find("nested deeper than 64 levels"), std::string::npos) << told[0];
        }
    }
}

TEST_F(NSUserDefaultsFileTest, ValuesTheStoreCannotRepresentAreWrittenBackAsTheyWere) {
    const std::string date = "<date>2024-02-29T12:34:56Z</date>";
    const std::string data = "<data>AAEC/w==</data>";
    // The date and data elements have no readable counterpart in the store; the second history
    // entry holds the byte 0xFF, which is not valid UTF-8.
    writeFile(path_, kHead + "<dict><key>when</key>" + date + "<key>blob</key>" + data +
                         "<key>history</key><array><string>\u2190</string><string>bad\xff"
                         "</string></array><key>lastKeyboardState</key><string>HISTORY</string>"
                         "</dict></plist>");
    testing::internal::CaptureStderr();
    NSUserDefaults store(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store.stringForKey("lastKeyboardState"), "HISTORY");
    for (const char* key : {"when", "blob"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.objectForKey(key).has_value());
        // They load as opaque values: present, but neither strings nor anything JSON can show,
        // which gives null.
        EXPECT_TRUE(store.objectForKey(key)->isOpaque());
        EXPECT_EQ(store.stringForKey(key), std::nullopt);
        EXPECT_EQ(store.objectForKey(key)->toJSON(), "null");
    }
    // Text that is not UTF-8 is mended: each bad part becomes U+FFFD.
    EXPECT_EQ(store.stringArrayForKey("history"),
              (std::vector<std::string>{"\u2190", "bad\uFFFD"}));

    store.setObjectForKey("NORMAL", "lastKeyboardState");
    // Saving after an unrelated change must carry the opaque values' original text and the mended
    // string into the file.
    ASSERT_TRUE(save(store));
    const std::string written = readFile(path_);
    EXPECT_NE(written.find("2024-02-29T12:34:56Z"), std::string::npos) << written;
    EXPECT_NE(written.find("AAEC/w=="), std::string::npos) << written;
    EXPECT_NE(written.find("bad\uFFFD"), std::string::npos) << written;
    NSUserDefaults reloaded(path_);
    // The reloaded date compares equal to the one loaded first, so the round trip loses nothing.
    EXPECT_EQ(reloaded.dictionaryRepresentation().at("when"),
              store.dictionaryRepresentation().at("when"));
    EXPECT_EQ(reloaded.arrayForKey("history"), store.arrayForKey("history"));
    EXPECT_EQ(reloaded.stringForKey("lastKeyboardState"), "NORMAL");
}

TEST_F(NSUserDefaultsFileTest, AValueAFileCannotHoldIsRefusedWithOneLine) {
    struct Case {
        const char* name;
        std::string key;
        PlistValue value;
    };
    // Each case would make a file that cannot load. The cases are control characters other than
    // tab, LF and CR; broken UTF-8; the noncharacter U+FFFE; such text in a key or a nested key;
    // and nestedValue(64), which is 65 levels once inside the store's dictionary.
    const std::vector<Case> refused = {
        {"a control character", "history",
         PlistValue::arrayOfStrings({"a\x01"
                                     "b"})},
        {"an acknowledge character", "mode", "\x06"},
        {"bytes that are not UTF-8", "mode", "\xff\xfe"},
        {"a noncharacter", "mode", "\uFFFE"},
        {"a key with a control character", "bad\x1bkey", "NORMAL"},
        {"a dictionary key with a control character", "nested",
         PlistValue::Dictionary{{"a\x02", "b"}}},
        {"nesting too deep for a file", "deep", nestedValue(64)},
    };
    NSUserDefaults store(path_);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // The value is dropped at setObjectForKey, not at save: the key reads back as absent, and
        // one line naming the path is printed.
        store.setObjectForKey(c.value, c.key);
        const auto told = lines(testing::internal::GetCapturedStderr());
        EXPECT_EQ(store.objectForKey(c.key), std::nullopt);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(path_), std::string::npos) << told[0];
    }
    // The refused values are lost: the store counts as not saved.
    EXPECT_FALSE(save(store));
    // nestedValue(63) inside the store's dictionary is exactly 64 levels, the deepest a file may
    // hold.
    const std::vector<Case> accepted = {
        {"tab, line feed and carriage return", "text", "a\tb\nc\rd"},
        {"beyond the basic plane", "text", "\U0001F600\U0010FFFD"},
        {"the deepest nesting a file may have", "deep", nestedValue(63)},
    };
    // A new store on the same path carries none of the earlier refusals, so each save here is
    // expected to succeed.
    NSUserDefaults fresh(path_);
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        fresh.setObjectForKey(c.value, c.key);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(save(fresh));
        // Reloading gives back an equal value, so these values are written and read without
        // change.
        EXPECT_EQ(NSUserDefaults(path_).objectForKey(c.key), c.value);
    }
}

TEST_F(NSUserDefaultsFileTest, AFolderOrSpecialFileUnderTheStoresNameIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a folder",
         [&] {
             fs::create_directory(path_);
             writeFile(path_ + "/inside", "mine");
         },
         "folder"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }, "special file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is cleared each round, because the previous case left a folder or a pipe there.
        fs::remove_all(path_);
        c.make();
        // symlink_status records the kind of the object itself, to compare with after the store
        // has run.
        const auto type = fs::symlink_status(path_).type();

        testing::internal::CaptureStderr();
        NSUserDefaults store(path_);
        // The store names why the path cannot be used, and that reason holds the same word as the
        // message: folder or special file.
        ASSERT_TRUE(store.unusableReason().has_value());
        EXPECT_NE(store.unusableReason()->find(c.reason), std::string::npos);
        store.setObjectForKey("NORMAL", "lastKeyboardState");
        // Saving fails, and the load and the save together print just one line.
        EXPECT_FALSE(save(store));
        const auto told = lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(path_), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];

        EXPECT_EQ(fs::symlink_status(path_).type(), type);
        // Nothing is set aside, and no temporary file is created for a path the store cannot use.
        EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
        EXPECT_TRUE(filesStartingWith("defaults.plist.tmp").empty());
    }
    // The pipe made by the last case is still a pipe after the store and its save have run.
    EXPECT_EQ(fs::status(path_).type(), fs::file_type::fifo);
}

TEST_F(NSUserDefaultsFileTest, StaleTemporaryFilesOfTheStoreAreRemovedWhenItLoads) {
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("FAVORITES", "lastKeyboardState");
        ASSERT_TRUE(save(store));
    }
    // Stale names are the store's name, .tmp- and six letters or digits. The others differ in
    // suffix length, base name or ending, and must stay.
    const std::vector<std::string> stale = {"defaults.plist.tmp-a1B2c3",
                                            "defaults.plist.tmp-XXXXXX"};
    const std::vector<std::string> others = {"defaults.plist.tmp-abc", "defaults.plist.tmp-abcdefg",
                                             "other.plist.tmp-a1B2c3", "defaults.plist.bak"};
    for (const auto& names : {stale, others}) {
        for (const std::string& name : names) {
            writeFile(folder_ + "/" + name, "<plist>a copy of the history</plist>");
        }
    }
    // A folder whose name matches the six-character pattern is not removed either.
    fs::create_directory(folder_ + "/defaults.plist.tmp-folder");

    NSUserDefaults store(path_);
    // The real store still loads as it was saved.
    EXPECT_EQ(store.stringForKey("lastKeyboardState"), "FAVORITES");
    for (const std::string& name : stale) {
        EXPECT_FALSE(fs::exists(folder_ + "/" + name)) << name;
    }
    for (const std::string& name : others) {
        EXPECT_TRUE(fs::exists(folder_ + "/" + name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder_ + "/defaults.plist.tmp-folder"));
}

}  // namespace
