/*
 * Tests the record file that names an input method engine and its owner's process number. It
 * covers writing and reading the record back, the strict decoding that refuses any malformed text,
 * reading from things that are not regular files, and the ownerRuns check.
 */
#include "ibustyping/EngineRecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "TestFiles.h"

namespace {

TEST(EngineRecordTest, ReadsBackWhatItWrote) {
    const TemporaryFolder folder("glyphboard-engine-record");
    // None of the folders on this path exist yet; a successful write has to create them.
    const std::string path = folder.path() + "/session/glyphboard/input-method-engine";
    const EngineRecord record(path);
    // Before anything is written, reading finds no record.
    EXPECT_EQ(record.read(), std::nullopt);
    std::string error;
    ASSERT_TRUE(record.write({"xkb:us::eng", 4242}, error)) << error;
    EXPECT_EQ(record.read(), (EngineRecord::Entry{"xkb:us::eng", 4242}));
    // What another user could put there is read at every start: the folder is private.
    struct stat status {};
    ASSERT_EQ(::stat((folder.path() + "/session/glyphboard").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    record.remove();
    EXPECT_EQ(record.read(), std::nullopt);
}

TEST(EngineRecordTest, RefusesWhatIsNoRecordWhole) {
    const std::string good = EngineRecord::encode({"m17n:ar:kbd", 17});
    // encode and decode round-trip an entry exactly.
    ASSERT_EQ(EngineRecord::decode(good), (EngineRecord::Entry{"m17n:ar:kbd", 17}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Decoding demands the exact magic line, nothing after the owner line, an owner that is a
    // positive number that fits, and an engine name that is a single non-empty, printable token of
    // bounded length. Cutting only the final newline already fails.
    const Case cases[] = {
        {"nothing", ""},
        {"another magic", "glyphboard input method engine 2\nengine a\nowner 1\n"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"more after it", good + "engine b\n"},
        {"no owner", "glyphboard input method engine 1\nengine a\n"},
        {"an owner of no number", "glyphboard input method engine 1\nengine a\nowner x1\n"},
        {"an owner of none", "glyphboard input method engine 1\nengine a\nowner 0\n"},
        {"an owner beyond the numbers",
         "glyphboard input method engine 1\nengine a\nowner 99999999999999999999\n"},
        {"an engine with a space", "glyphboard input method engine 1\nengine a b\nowner 1\n"},
        {"an empty engine", "glyphboard input method engine 1\nengine \nowner 1\n"},
        {"a control character", "glyphboard input method engine 1\nengine a\x1b\nowner 1\n"},
        {"an engine too long",
         "glyphboard input method engine 1\nengine " + std::string(300, 'a') + "\nowner 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EngineRecord::decode(c.bytes), std::nullopt);
    }
}

// A named pipe or a folder in the record's place is no record, and waits for nothing.
TEST(EngineRecordTest, ReadsNoRecordFromWhatIsNoFile) {
    const TemporaryFolder folder("glyphboard-engine-record");
    const std::string pipe = folder.path() + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(EngineRecord(pipe).read(), std::nullopt);
    EXPECT_EQ(EngineRecord(folder.path()).read(), std::nullopt);
    // A file of one mebibyte also reads as no record.
    writeFile(folder.path() + "/large", std::string(1 << 20, 'x'));
    EXPECT_EQ(EngineRecord(folder.path() + "/large").read(), std::nullopt);
}

TEST(EngineRecordTest, KnowsWhetherItsOwnerStillRuns) {
    // The test binary is no panel, whatever its number.
    EXPECT_FALSE(EngineRecord::ownerRuns(::getpid()));
    EXPECT_FALSE(EngineRecord::ownerRuns(0));
    EXPECT_FALSE(EngineRecord::ownerRuns(-1));
}

}  // namespace
