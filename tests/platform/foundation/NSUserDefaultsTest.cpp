/*
 * Exercises NSUserDefaults as a property-list store backed by one file: values set in memory are
 * written by save or synchronize and read back by a new store on the same path. The cases cover
 * which value types survive a round trip, the typed readers, file and folder permissions, and
 * replacement of the file rather than rewriting it. They also cover crash and multi-process safety
 * through forked children, unreadable files being moved aside, reporting of failed saves, and how
 * the standard and default store paths are chosen. Each test works in the StoreTestFolder
 * fixture's folder, and stderr is captured wherever the number of messages matters.
 */
#include "foundation/NSUserDefaults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StoreTestFolder.h"

namespace {

namespace fs = std::filesystem;

// Adds full paths to the fixture's name lookup, since the checks read and remove the files they
// find.
class NSUserDefaultsTest : public StoreTestFolder {
protected:
    // The paths of the folder's files whose names start with the prefix.
    std::vector<std::string> pathsStartingWith(const std::string& prefix) const {
        std::vector<std::string> paths;
        for (const std::string& name : filesStartingWith(prefix)) {
            // Joining with a slash turns a prefix such as "defaults.plist.corrupt-" into paths
            // that readFile and fs::remove can use directly.
            paths.push_back(folder_ + "/" + name);
        }
        return paths;
    }
};

// A state that a writer can be recognised by: its number, a payload derived from it and
// a key that exists only in odd states, so that a torn mix of two states shows.
PlistValue::Dictionary numberedState(int number) {
    // Each of the 300 entries embeds the number: state 7 gives "7:0" through "7:299", each
    // followed by the arrow text. Payloads of two different states therefore never compare equal.
    PlistValue::Array payload;
    for (int i = 0; i < 300; ++i) {
        payload.emplace_back(std::to_string(number) + ":" + std::to_string(i) + "\u2190\uFE0E");
    }
    PlistValue::Dictionary state = {{"counter", number}, {"payload", payload}};
    // State 3 holds counter, payload and odd = [3, symbol], while state 4 holds only counter and
    // payload.
    if (number % 2 == 1) {
        state.emplace("odd", PlistValue::Array{number, "\U0001F004\uFE0E"});
    }
    return state;
}

// Sets each key of the numbered state separately. For an even number it passes nullopt for "odd",
// which removes the key left by an earlier odd state, so the store ends up equal to
// numberedState(number).
void applyState(NSUserDefaults& store, int number) {
    const PlistValue::Dictionary state = numberedState(number);
    store.setObjectForKey(state.at("counter"), "counter");
    store.setObjectForKey(state.at("payload"), "payload");
    const auto odd = state.find("odd");
    store.setObjectForKey(odd == state.end() ? std::nullopt : std::optional(odd->second), "odd");
}

}  // namespace

TEST_F(NSUserDefaultsTest, RoundTripsEveryValueTypeThroughTheFile) {
    // The values cover edge cases: both ends of long long, a subnormal double (-2.5e-310), a real
    // with no fraction part, and text with characters that XML must escape. They also include
    // characters outside the basic plane, variation selectors, an empty string, and empty and
    // nested containers.
    const PlistValue::Dictionary values = {
        {"symbol", "\U0001F004\uFE0E"},
        {"text", "<&> \"quoted\" \u00e9\u2603\uFE0E\ttab"},
        {"empty string", ""},
        {"integer", 42},
        {"negative", -7},
        {"smallest", std::numeric_limits<long long>::min()},
        {"largest", std::numeric_limits<long long>::max()},
        {"real", 0.1},
        {"tiny real", -2.5e-310},
        {"whole real", 3.0},
        {"yes", true},
        {"no", false},
        {"empty array", PlistValue::Array{}},
        {"empty dictionary", PlistValue::Dictionary{}},
        {"sections", PlistValue::Array{PlistValue::arrayOfStrings({"\u2190\uFE0E", "\u2191"}),
                                       PlistValue::arrayOfStrings({"\U0001F0CF"})}},
        {"nested", PlistValue::Dictionary{{"list", PlistValue::Array{1, 2.5, "x", true}},
                                          {"inner", PlistValue::Dictionary{{"k", "v"}}}}},
    };
    {
        // The scope destroys the store before reloading, so the second store can only see what
        // save put in the file.
        NSUserDefaults store(path_);
        for (const auto& [key, value] : values) {
            store.setObjectForKey(value, key);
        }
        ASSERT_TRUE(save(store));
    }
    NSUserDefaults reloaded(path_);
    // Compares the whole dictionary first, then each key through both accessors, with the key as
    // trace so that a failure names the value.
    EXPECT_EQ(reloaded.dictionaryRepresentation(), values);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reloaded.objectForKey(key), value);
        EXPECT_EQ(reloaded.valueForKey(key), value);
    }
}

// Constructing on a path that does not exist must print nothing. Construction alone must also
// leave the file absent.
TEST_F(NSUserDefaultsTest, MissingFileGivesAnEmptyStoreAndNoMessage) {
    testing::internal::CaptureStderr();
    NSUserDefaults store(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(store.dictionaryRepresentation().empty());
    EXPECT_EQ(store.objectForKey("lastKeyboardState"), std::nullopt);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(NSUserDefaultsTest, SettingNoneRemovesTheKeyFromTheFile) {
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("HISTORY", "lastKeyboardState");
        store.setObjectForKey(3, "lastVisibleItem");
        ASSERT_TRUE(save(store));
        // Both ways of removing are used, setting nullopt and removeObjectForKey. The second save
        // must drop keys that the first save wrote.
        store.setObjectForKey(std::nullopt, "lastKeyboardState");
        store.removeObjectForKey("lastVisibleItem");
        EXPECT_EQ(store.objectForKey("lastKeyboardState"), std::nullopt);
        ASSERT_TRUE(save(store));
    }
    // A new store reads the file, so an empty dictionary shows that both removals reached disk,
    // not just memory.
    EXPECT_TRUE(NSUserDefaults(path_).dictionaryRepresentation().empty());
}

TEST_F(NSUserDefaultsTest, TypedReadersGiveNoneForOtherTypes) {
    // Each row gives a stored value and what each typed reader should return. Empty braces mean
    // the reader gives nullopt, and the three bools say whether the container readers give a
    // value.
    struct Case {
        const char* name;
        PlistValue value;
        std::optional<std::string> string;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
        std::optional<bool> boolean;
        bool array;
        bool stringArray;
        bool dictionary;
    };
    // Strings are never read as numbers or booleans, even "12" or "YES". A real is read as an
    // integer by truncation toward zero, 2.75 to 2 and -2.75 to -2, except when it lies outside
    // the integer range, as 1e300 does. true and false read as 1 and 0, and the boolean reader is
    // true for any non-zero number.
    const std::vector<Case> cases = {
        {"string", "12", "12", {}, {}, {}, false, false, false},
        {"string YES", "YES", "YES", {}, {}, {}, false, false, false},
        {"integer", -12, {}, -12, -12.0, true, false, false, false},
        {"zero", 0, {}, 0, 0.0, false, false, false, false},
        {"real", 2.75, {}, 2, 2.75, true, false, false, false},
        {"negative real", -2.75, {}, -2, -2.75, true, false, false, false},
        {"real too large for an integer", 1e300, {}, {}, 1e300, true, false, false, false},
        {"true", true, {}, 1, 1.0, true, false, false, false},
        {"false", false, {}, 0, 0.0, false, false, false, false},
        {"array of strings", PlistValue::arrayOfStrings({"a"}), {}, {}, {}, {}, true, true, false},
        {"mixed array", PlistValue::Array{"a", 1}, {}, {}, {}, {}, true, false, false},
        {"dictionary", PlistValue::Dictionary{{"a", "b"}}, {}, {}, {}, {}, false, false, true},
    };
    NSUserDefaults store(path_);
    // One key is reused for every row, so each setObjectForKey replaces the previous row's value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setObjectForKey(c.value, "key");
        EXPECT_EQ(store.stringForKey("key"), c.string);
        EXPECT_EQ(store.integerForKey("key"), c.integer);
        EXPECT_EQ(store.doubleForKey("key"), c.real);
        EXPECT_EQ(store.boolForKey("key"), c.boolean);
        EXPECT_EQ(store.arrayForKey("key").has_value(), c.array);
        EXPECT_EQ(store.stringArrayForKey("key").has_value(), c.stringArray);
        EXPECT_EQ(store.dictionaryForKey("key").has_value(), c.dictionary);
    }
    // The last row left a dictionary in the key, which is not a string array.
    EXPECT_EQ(store.stringArrayForKey("key"), std::nullopt);
    store.setObjectForKey(PlistValue::arrayOfStrings({"\u2190\uFE0E", "b"}), "key");
    EXPECT_EQ(store.stringArrayForKey("key"), (std::vector<std::string>{"\u2190\uFE0E", "b"}));
    // Absent keys give nullopt rather than a zero or false default.
    EXPECT_EQ(store.stringForKey("absent"), std::nullopt);
    EXPECT_EQ(store.integerForKey("absent"), std::nullopt);
    EXPECT_EQ(store.boolForKey("absent"), std::nullopt);
}

TEST_F(NSUserDefaultsTest, FileIsPrivateToTheUser) {
    // None of the folders on this path exist yet, so the save itself must create them.
    const std::string nested = folder_ + "/config/glyphboard/defaults.plist";
    NSUserDefaults store(nested);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    ASSERT_TRUE(save(store));
    struct stat status {};
    ASSERT_EQ(::stat(nested.c_str(), &status), 0);
    // The file mode must be exactly 0600: readable and writable by the owner only, with no setuid,
    // setgid or sticky bit.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((folder_ + "/config/glyphboard").c_str(), &status), 0);
    // The innermost created folder must grant nothing to group or others and full access to the
    // owner. The parent config folder is not checked.
    EXPECT_EQ(status.st_mode & 0077, 0u);
    EXPECT_EQ(status.st_mode & 0700, 0700u);
}

TEST_F(NSUserDefaultsTest, SynchronizeReplacesTheFileInsteadOfRewritingIt) {
    NSUserDefaults store(path_);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    ASSERT_TRUE(save(store));
    const std::string before = readFile(path_);
    // A second name for the old file: rewriting in place would change what it shows.
    const std::string snapshot = folder_ + "/snapshot";
    ASSERT_EQ(::link(path_.c_str(), snapshot.c_str()), 0) << std::strerror(errno);

    store.setObjectForKey("HISTORY", "lastKeyboardState");
    ASSERT_TRUE(save(store));
    // The snapshot still names the old file. Unchanged bytes there together with new bytes at the
    // path show that a new file took over the path's name.
    EXPECT_EQ(readFile(snapshot), before);
    EXPECT_NE(readFile(path_), before);
    fs::remove(snapshot);
    // No temporary file is left behind.
    std::vector<std::string> names;
    // Once the snapshot is removed, only the data file and the lock file may remain.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"defaults.plist", "defaults.plist.lock"}));
}

// Repeatedly kills a child in the middle of a long series of saves. Each time, the file must then
// hold exactly one numbered state, never a mix of two.
TEST_F(NSUserDefaultsTest, KilledWriterLeavesOneWholeState) {
    {
        NSUserDefaults store(path_);
        applyState(store, 0);
        ASSERT_TRUE(save(store));
    }
    // SCOPED_TRACE adds the seed to every failure message, so a run's kill delays can be
    // reproduced.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    constexpr int kRounds = 12;
    // Round r uses numbers from r*100000+1 upward. They never repeat across rounds, so the counter
    // check can tell that this round's child wrote at least one state.
    constexpr int kStatesPerRound = 100000;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        // The pipe lets the parent wait until the child's first state is flushed, so every kill
        // falls after at least one save of this round.
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, which skips atexit handlers and static destructors, including
        // those in the forked copy of the test process.
        if (child == 0) {
            ::close(ready[0]);
            NSUserDefaults store(path_);
            for (int i = 1; i <= kStatesPerRound; ++i) {
                applyState(store, round * kStatesPerRound + i);
                // The result of synchronize is ignored here; only what the file holds after the
                // kill is checked.
                store.synchronize();
                if (i == 1) {
                    // Tells the parent that the series is under way, once its first state
                    // is on disk.
                    store.flush();
                    (void)!::write(ready[1], "x", 1);
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child writes its byte. A result other than 1 means the child ended
        // before signalling that its first state was on disk.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Lands the kill at an arbitrary point of the series; nothing is timed.
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Reaps the child before reading, so none of its writes can still be in progress.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        testing::internal::CaptureStderr();
        NSUserDefaults reloaded(path_);
        // Loading must print nothing, which rules out the path where a damaged file is moved aside
        // with a message.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const auto counter = reloaded.integerForKey("counter");
        ASSERT_TRUE(counter.has_value());
        // The counter must come from this round, and the whole dictionary must equal that
        // counter's state. For example, counter 300043 requires the 300043 payload and an odd key
        // holding 300043, not the payload of 300042.
        EXPECT_GE(*counter, round * kStatesPerRound + 1);
        EXPECT_EQ(reloaded.dictionaryRepresentation(), numberedState(static_cast<int>(*counter)));
        // A temporary file that the kill left behind is gone once the store has loaded.
        EXPECT_TRUE(filesStartingWith("defaults.plist.tmp-").empty());
    }
    // No round's file was ever judged unreadable and moved aside.
    EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
}

// Two children interleave saves of disjoint keys on one file. Each save has to keep what the other
// process wrote, or keys would be lost.
TEST_F(NSUserDefaultsTest, TwoProcessesWritingDifferentKeysLoseNothing) {
    constexpr int kKeysEach = 40;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            NSUserDefaults store(path_);
            for (int i = 0; i < kKeysEach; ++i) {
                // The keys are "a0" to "a39" and "b0" to "b39", 80 in all.
                store.setObjectForKey(i, prefix + std::to_string(i));
                // A failed synchronize ends the child with status 1, which counts as a failed
                // child.
                if (!store.synchronize()) {
                    ::_exit(1);
                }
            }
            // _exit runs no destructor: what is still being written must be waited for.
            ::_exit(store.flush() ? 0 : 1);
        }
        children.push_back(child);
    }
    expectChildrenSucceed(children);
    NSUserDefaults reloaded(path_);
    // Exactly 80 keys: none lost and none extra.
    EXPECT_EQ(reloaded.dictionaryRepresentation().size(), 2u * kKeysEach);
    for (int i = 0; i < kKeysEach; ++i) {
        // GCC 12 wrongly warns that putting a literal in front of a string may copy overlapping
        // memory; later releases of the compiler no longer do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        EXPECT_EQ(reloaded.integerForKey("a" + std::to_string(i)), i);
        EXPECT_EQ(reloaded.integerForKey("b" + std::to_string(i)), i);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
}

// Two stores on the same file make disjoint changes, one of them a removal, and saving both must
// keep all of them.
TEST_F(NSUserDefaultsTest, TwoStoresOnOneFileKeepEachOthersChanges) {
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("shared", "kept");
        store.setObjectForKey("old", "removedByFirst");
        ASSERT_TRUE(save(store));
    }
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setObjectForKey(PlistValue::arrayOfStrings({"\u2190\uFE0E"}), "favoritesCharacterArray");
    first.removeObjectForKey("removedByFirst");
    second.setObjectForKey("HISTORY", "lastKeyboardState");
    ASSERT_TRUE(save(first));
    // The second store never saw the first's changes in memory, yet its save must keep them,
    // including the removal of removedByFirst.
    ASSERT_TRUE(save(second));

    const PlistValue::Dictionary expected = {
        {"kept", "shared"},
        {"favoritesCharacterArray", PlistValue::arrayOfStrings({"\u2190\uFE0E"})},
        {"lastKeyboardState", "HISTORY"},
    };
    EXPECT_EQ(NSUserDefaults(path_).dictionaryRepresentation(), expected);
    // The second store adopted what the first wrote.
    EXPECT_EQ(second.dictionaryRepresentation(), expected);
}

TEST_F(NSUserDefaultsTest, SettingAnUnchangedValueStillWinsOverAnotherWriter) {
    // Both stores start on a missing file. First saves NORMAL, then second saves HISTORY over it.
    NSUserDefaults first(path_);
    NSUserDefaults second(path_);
    first.setObjectForKey("NORMAL", "lastKeyboardState");
    ASSERT_TRUE(save(first));
    second.setObjectForKey("HISTORY", "lastKeyboardState");
    ASSERT_TRUE(save(second));
    // First still holds NORMAL in memory; setting it again is a real change on disk.
    first.setObjectForKey("NORMAL", "lastKeyboardState");
    ASSERT_TRUE(save(first));
    // The file must end with NORMAL, so setting a value equal to the one held in memory still
    // counts as a change to write.
    EXPECT_EQ(NSUserDefaults(path_).stringForKey("lastKeyboardState"), "NORMAL");
}

TEST_F(NSUserDefaultsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string valid = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>a</key><string>b</string></dict></plist>
)";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases are bytes that are not a property list, valid XML cut twenty characters short, a
    // zero-length file, and a well-formed plist whose top level is an array rather than a
    // dictionary.
    const std::vector<Case> cases = {
        {"not a property list", "\x01\x02 not a plist \xff"},
        {"cut short", valid.substr(0, valid.size() - 20)},
        {"empty file", ""},
        {"array at the top",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears files set aside by the previous case, so exactly one match is expected each time.
        for (const std::string& old : pathsStartingWith("defaults.plist.corrupt")) {
            fs::remove(old);
        }
        writeFile(path_, c.bytes);

        testing::internal::CaptureStderr();
        NSUserDefaults store(path_);
        const auto message = lines(testing::internal::GetCapturedStderr());

        EXPECT_TRUE(store.dictionaryRepresentation().empty());
        // The bad file is moved rather than copied, so nothing remains at the path.
        EXPECT_FALSE(fs::exists(path_));
        const auto aside = pathsStartingWith("defaults.plist.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        // The part after ".corrupt-" must be 15 characters long: eight characters, a 'T', then six
        // more.
        const std::string stamp = aside[0].substr(path_.size() + std::strlen(".corrupt-"));
        EXPECT_EQ(stamp.size(), 15u) << stamp;
        EXPECT_EQ(stamp[8], 'T') << stamp;
        // Exactly one line goes to stderr, naming both the original path and the place the bytes
        // were moved to.
        ASSERT_EQ(message.size(), 1u);
        EXPECT_NE(message[0].find(path_), std::string::npos) << message[0];
        EXPECT_NE(message[0].find(aside[0]), std::string::npos) << message[0];

        // Saving afterwards leaves the kept file alone.
        store.setObjectForKey("NORMAL", "lastKeyboardState");
        ASSERT_TRUE(save(store));
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        // Removes the newly saved file, so the next case loads only its own bytes.
        fs::remove(path_);
    }
}

// Three bad files loaded in quick succession must leave three distinct kept files, so no later
// move replaces an earlier one.
TEST_F(NSUserDefaultsTest, EveryBadFileIsKeptUnderItsOwnName) {
    const std::vector<std::string> contents = {"first bad", "second bad", "third bad"};
    for (const std::string& bytes : contents) {
        writeFile(path_, bytes);
        testing::internal::CaptureStderr();
        NSUserDefaults store(path_);
        // The message is captured only to keep stderr quiet; its text is not checked here.
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> kept;
    for (const std::string& aside : pathsStartingWith("defaults.plist.corrupt-")) {
        kept.push_back(readFile(aside));
    }
    // Sorted so the comparison does not depend on the order in which the directory lists the
    // files.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

// The file is damaged between two saves of the same store. The second save must set the damaged
// bytes aside with one message, then write all of memory, both the earlier key and the new one.
TEST_F(NSUserDefaultsTest, SynchronizeKeepsAFileThatWentBadAndSavesMemory) {
    NSUserDefaults store(path_);
    store.setObjectForKey("FAVORITES", "lastKeyboardState");
    ASSERT_TRUE(save(store));
    writeFile(path_, "scribbled over");
    store.setObjectForKey(4, "lastVisibleItem");

    testing::internal::CaptureStderr();
    ASSERT_TRUE(save(store));
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u);

    const auto aside = pathsStartingWith("defaults.plist.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), "scribbled over");
    const PlistValue::Dictionary expected = {{"lastKeyboardState", "FAVORITES"},
                                             {"lastVisibleItem", 4}};
    EXPECT_EQ(NSUserDefaults(path_).dictionaryRepresentation(), expected);
}

TEST_F(NSUserDefaultsTest, FailedSaveReturnsFalseAndIsToldOnceUntilASaveSucceeds) {
    struct Case {
        const char* name;
        std::string storeFolder;
        int expectedError;
        std::function<void()> breakFolder;
        std::function<void()> repairFolder;
    };
    const std::string blocker = folder_ + "/blocker";
    const std::string readOnly = folder_ + "/readonly";
    // The first case makes blocker a regular file, so blocker/glyphboard cannot be created
    // (ENOTDIR). The second case removes write permission from the folder, so the file cannot be
    // created in it (EACCES).
    const std::vector<Case> cases = {
        {"a file where a folder should be", blocker + "/glyphboard", ENOTDIR,
         [&] {
             fs::remove_all(blocker);
             writeFile(blocker, "not a folder");
         },
         [&] { fs::remove(blocker); }},
        {"a folder without write permission", readOnly, EACCES,
         [&] {
             fs::create_directories(readOnly);
             fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
         },
         [&] { fs::permissions(readOnly, fs::perms::owner_all); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expectedError == EACCES && ::geteuid() == 0) {
            // Permissions do not bind root; the case above fails for everyone instead.
            continue;
        }
        const std::string path = c.storeFolder + "/defaults.plist";
        // The folder is broken before the store is constructed, so the store starts on a path it
        // cannot write.
        c.breakFolder();
        NSUserDefaults store(path);
        store.setObjectForKey("HISTORY", "lastKeyboardState");

        testing::internal::CaptureStderr();
        EXPECT_FALSE(save(store));
        // Both later calls fail again but add no message: the failure is reported once.
        EXPECT_FALSE(store.synchronize()) << "the failure is known until a save succeeds";
        EXPECT_FALSE(store.flush());
        const auto told = lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(path), std::string::npos) << told[0];
        // The message must carry the path and the system's text for the expected errno.
        EXPECT_NE(told[0].find(std::strerror(c.expectedError)), std::string::npos) << told[0];

        c.repairFolder();
        testing::internal::CaptureStderr();
        // A success resets the report, so the next failure prints exactly one new line.
        EXPECT_TRUE(save(store));
        c.breakFolder();
        EXPECT_FALSE(save(store));
        EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u)
            << "a failure after a success is told again";
        // Restores the folder so that the second case, or a later test, is not left with a
        // read-only folder.
        c.repairFolder();
    }
}

TEST_F(NSUserDefaultsTest, StandardStoreUsesTheGivenPath) {
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("FAVORITES", "lastKeyboardState");
        ASSERT_TRUE(save(store));
    }
    NSUserDefaults::setStandardUserDefaultsPath(path_);
    NSUserDefaults& standard = NSUserDefaults::standardUserDefaults();
    // standardUserDefaults returns the same object on every call.
    EXPECT_EQ(&standard, &NSUserDefaults::standardUserDefaults());
    EXPECT_EQ(standard.path(), path_);
    EXPECT_EQ(standard.valueForKey("lastKeyboardState"), PlistValue("FAVORITES"));

    const std::string other = folder_ + "/other.plist";
    // After the path changes, the standard store reports the new path and reads the absent
    // other.plist, so the key set earlier is not found.
    NSUserDefaults::setStandardUserDefaultsPath(other);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().path(), other);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().valueForKey("lastKeyboardState"),
              std::nullopt);
}

// No fixture is used, since only environment variables and the computed path are involved.
TEST(NSUserDefaults, DefaultPathFollowsTheConfigurationFolder) {
    struct Case {
        const char* name;
        const char* configHome;
        const char* home;
        std::string expected;
    };
    // XDG_CONFIG_HOME is used only when it is set to an absolute path. Otherwise the path falls
    // back to HOME/.config, so "cfg" and "" both give /home/u/.config/glyphboard/defaults.plist.
    const std::vector<Case> cases = {
        {"configuration folder set", "/srv/cfg", "/home/u", "/srv/cfg/glyphboard/defaults.plist"},
        {"configuration folder unset", nullptr, "/home/u",
         "/home/u/.config/glyphboard/defaults.plist"},
        {"relative configuration folder is ignored", "cfg", "/home/u",
         "/home/u/.config/glyphboard/defaults.plist"},
        {"empty configuration folder is ignored", "", "/home/u",
         "/home/u/.config/glyphboard/defaults.plist"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Works as a setter too: it sets the variable to the given text, or unsets it for nullopt.
    auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    // Saved before the loop and put back after it, so later tests see the environment as it was.
    // The loop uses only EXPECT, which never returns early.
    const auto savedConfigHome = saved("XDG_CONFIG_HOME");
    const auto savedHome = saved("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore("XDG_CONFIG_HOME",
                c.configHome ? std::optional<std::string>(c.configHome) : std::nullopt);
        restore("HOME", std::string(c.home));
        EXPECT_EQ(NSUserDefaults::defaultStorePath(), c.expected);
    }
    restore("XDG_CONFIG_HOME", savedConfigHome);
    restore("HOME", savedHome);
}
