/*
 * Checks how NSUserDefaults loads a file that is damaged, too large, too deep, unreadable or
 * reached through a symbolic link, and what the store then allows to be saved. A file that cannot
 * be parsed is moved aside under a defaults.plist.corrupt- name beside the real file, and the
 * store starts empty. A file that cannot be opened or read is left exactly as it was, and the
 * store refuses to save. FaultyFileOperations injects open and read errors, runOnSmallStack runs a
 * load on a thread with little stack, and BinaryPlistBuilder builds a binary property list by
 * hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BinaryPlistBuilder.h"
#include "FaultyFileOperations.h"
#include "SmallStack.h"
#include "StoreTestFolder.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistFile.h"

namespace {

namespace fs = std::filesystem;
using Step = FaultyFileOperations::Step;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
// A well-formed store whose lastKeyboardState is HISTORY, used as content that must load or be
// left untouched.
const std::string kSound =
    kHead + "<dict><key>lastKeyboardState</key><string>HISTORY</string></dict></plist>";

class NSUserDefaultsLoadTest : public StoreTestFolder {
protected:
    // Loads the store on a thread with a 1 MiB stack; gives what it told on stderr.
    std::vector<std::string> loadOnSmallStack(std::optional<PlistValue::Dictionary>& loaded) {
        // Capture starts before the thread runs, so the load's messages are included.
        testing::internal::CaptureStderr();
        const bool ran = runOnSmallStack([&] {
            NSUserDefaults store(path_);
            // loaded is set inside the thread, so it stays empty if the body never ran.
            loaded = store.dictionaryRepresentation();
        });
        const auto told = lines(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(ran);
        return told;
    }
    void removeSetAside() {
        // Set-aside files from an earlier case are removed, so each case counts only its own.
        for (const std::string& aside : filesStartingWith("defaults.plist.corrupt")) {
            fs::remove(folder_ + "/" + aside);
        }
    }
};

std::string deepXMLBehindCDATA(int levels) {
    // The first CDATA section holds the text that opens an XML comment and the last holds the text
    // that closes one, with the arrays between them; a reader that mistook them for a comment
    // would never see the nesting.
    std::string bytes = kHead + "<dict><key>a</key><string><![CDATA[<!--]]></string><key>b</key>";
    for (int i = 1; i < levels; ++i) {
        bytes += "<array>";
    }
    for (int i = 1; i < levels; ++i) {
        bytes += "</array>";
    }
    return bytes + "<key>c</key><string><![CDATA[-->]]></string></dict></plist>";
}

std::string deepBinary(int levels) {
    BinaryPlistBuilder builder;
    const auto key = builder.add(BinaryPlistBuilder::string("deep"));
    const auto root = builder.add("");
    // The root's index is taken before the arrays and filled by replace once the outermost array
    // is known. The empty array and levels − 2 wrappings give levels − 1 arrays, and the
    // dictionary makes it levels.
    std::uint32_t previous = builder.add(BinaryPlistBuilder::array({}));
    for (int i = 2; i < levels; ++i) {
        previous = builder.add(BinaryPlistBuilder::array({previous}));
    }
    builder.replace(root, BinaryPlistBuilder::dictionary({key}, {previous}));
    return builder.build(root);
}

}  // namespace

TEST_F(NSUserDefaultsLoadTest, AStoreTooDeepIsSetAsideOnASmallStackWithOneLine) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"XML nested 204,000 levels behind CDATA sections", deepXMLBehindCDATA(204'000)},
        {"a binary list nested 74,000 levels", deepBinary(74'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeSetAside();
        writeFile(path_, c.bytes);
        std::optional<PlistValue::Dictionary> loaded;
        const auto told = loadOnSmallStack(loaded);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_TRUE(loaded->empty());
        // The damaged file is no longer at the path, and its bytes are kept unchanged in the
        // single set-aside file.
        EXPECT_FALSE(fs::exists(path_));
        const auto aside = filesStartingWith("defaults.plist.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(folder_ + "/" + aside[0]), c.bytes);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("nested deeper than 64 levels"), std::string::npos) << told[0];
    }
}

TEST_F(NSUserDefaultsLoadTest, AStoreOverTheSizeCapIsSetAsideUnread) {
    std::string huge = kHead + "<dict><key>pad</key><string>";
    // The padding alone is kLargestFile bytes, so the file exceeds the cap by the size of its
    // markup.
    huge += std::string(PlistFile::kLargestFile, 'x');
    huge += "</string></dict></plist>";
    writeFile(path_, huge);
    testing::internal::CaptureStderr();
    NSUserDefaults store(path_);
    const auto told = lines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(store.dictionaryRepresentation().empty());
    EXPECT_EQ(filesStartingWith("defaults.plist.corrupt-").size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("larger than 8 MiB"), std::string::npos) << told[0];

    // The largest store that is taken is read as any other.
    removeSetAside();
    // The padding fills the shell up to exactly kLargestFile bytes, and that file must still load,
    // so the cap allows a file of that size.
    const std::string shell = kHead + "<dict><key>pad</key><string></string></dict></plist>";
    const std::size_t padding = PlistFile::kLargestFile - shell.size();
    std::string largest = shell;
    largest.insert(largest.find("</string>"), std::string(padding, 'y'));
    ASSERT_EQ(largest.size(), PlistFile::kLargestFile);
    writeFile(path_, largest);
    EXPECT_EQ(NSUserDefaults(path_).stringForKey("pad")->size(), padding);
}

TEST_F(NSUserDefaultsLoadTest, AStoreStartingWithAByteOrderMarkLoads) {
    // The three bytes are the UTF-8 byte order mark; the store loads silently, with nothing set
    // aside.
    writeFile(path_, "\xEF\xBB\xBF" + kSound);
    testing::internal::CaptureStderr();
    NSUserDefaults store(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store.stringForKey("lastKeyboardState"), "HISTORY");
    EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
}

TEST_F(NSUserDefaultsLoadTest, AStoreThatCannotBeOpenedIsLeftAsItIsAndNothingIsSaved) {
    struct Case {
        Step step;
        int error;
    };
    // Failures at opening, with three errno values, and one failure at reading.
    const std::vector<Case> cases = {
        {Step::OpenForReading, EACCES},
        {Step::OpenForReading, EPERM},
        {Step::OpenForReading, EIO},
        {Step::Read, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step == Step::Read ? "reading: " : "opening: ") +
                     std::strerror(c.error));
        writeFile(path_, kSound);
        auto operations = std::make_shared<FaultyFileOperations>();
        operations->failAt(c.step, c.error);
        testing::internal::CaptureStderr();
        {
            NSUserDefaults store(path_, operations);
            // unreadableReason holds the errno's text, and the store starts empty.
            EXPECT_EQ(store.unreadableReason(), std::string(std::strerror(c.error)));
            EXPECT_TRUE(store.dictionaryRepresentation().empty());
            // The keyboard works in memory.
            store.setObjectForKey("NORMAL", "lastKeyboardState");
            EXPECT_EQ(store.stringForKey("lastKeyboardState"), "NORMAL");
            // Both refuse, so nothing in memory can replace the file that could not be read.
            EXPECT_FALSE(store.synchronize());
            EXPECT_FALSE(store.flush());
        }
        const auto told = lines(testing::internal::GetCapturedStderr());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(path_), std::string::npos) << told[0];
        EXPECT_NE(told[0].find(std::strerror(c.error)), std::string::npos) << told[0];
        // The file keeps its bytes, and nothing named defaults.plist. is created beside it.
        EXPECT_EQ(readFile(path_), kSound);
        EXPECT_TRUE(filesStartingWith("defaults.plist.").empty());
    }
}

TEST_F(NSUserDefaultsLoadTest, AFileThatBecomesUnopenableIsNotSavedOver) {
    auto operations = std::make_shared<FaultyFileOperations>();
    NSUserDefaults store(path_, operations);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    ASSERT_TRUE(save(store));
    const std::string before = readFile(path_);
    // Saving opens the file for reading first; once that open fails with EACCES, the save is
    // refused.
    operations->failAt(Step::OpenForReading, EACCES);
    store.setObjectForKey("HISTORY", "lastKeyboardState");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save(store));
    const auto told = lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(std::strerror(EACCES)), std::string::npos) << told[0];
    // The file on disk still holds NORMAL and is not set aside.
    EXPECT_EQ(readFile(path_), before);
    EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
    operations->clear();
    // With the failure cleared, the held change is written.
    EXPECT_TRUE(save(store));
    EXPECT_EQ(NSUserDefaults(path_).stringForKey("lastKeyboardState"), "HISTORY");
}

TEST_F(NSUserDefaultsLoadTest, AStoreWithoutReadPermissionIsLeftAlone) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root; the open's failure is tested "
                        "through FaultyFileOperations";
    }
    writeFile(path_, kSound);
    // With no permission bits at all, opening the file to read fails at the system call itself.
    fs::permissions(path_, fs::perms::none);
    testing::internal::CaptureStderr();
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("NORMAL", "lastKeyboardState");
        EXPECT_FALSE(save(store));
    }
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u);
    // Permissions are given back so the test can read the file and compare it.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(path_), kSound);
    EXPECT_TRUE(filesStartingWith("defaults.plist.").empty());
}

TEST_F(NSUserDefaultsLoadTest, ARefusedValueCountsAsUnsavedUntilTheKeyIsSetAgain) {
    NSUserDefaults store(path_);
    testing::internal::CaptureStderr();
    // ESC in a string is refused at once; history is left unset and the store counts as unsaved.
    store.setObjectForKey(PlistValue::arrayOfStrings({"a", "\x1b"}), "history");
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u);
    EXPECT_FALSE(store.synchronize());
    EXPECT_FALSE(store.flush());
    store.setObjectForKey(PlistValue::arrayOfStrings({"a"}), "history");
    // Setting the key again with an acceptable value clears that state, and the save succeeds.
    EXPECT_TRUE(save(store));
}

TEST_F(NSUserDefaultsLoadTest, AStoreThatIsALinkIsSavedThroughToItsTarget) {
    struct Case {
        const char* name;
        std::string target;  // as the link holds it
        bool targetExists;
    };
    const std::vector<Case> cases = {
        {"an absolute link", folder_ + "/real/defaults.plist", true},
        {"a relative link", "real/defaults.plist", true},
        {"a dangling link", "elsewhere/new.plist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_ + "/real");
        // A relative target is resolved from the link's folder, which is where the test writes the
        // file.
        const std::string target = c.target.front() == '/' ? c.target : folder_ + "/" + c.target;
        if (c.targetExists) {
            writeFile(target, kSound);
        }
        // In the third case the link points into a folder that does not exist.
        fs::create_symlink(c.target, path_);
        {
            NSUserDefaults store(path_);
            EXPECT_EQ(store.stringForKey("lastKeyboardState"),
                      c.targetExists ? std::optional<std::string>("HISTORY") : std::nullopt);
            store.setObjectForKey("NORMAL", "lastKeyboardState");
            // The save succeeds in every case, the dangling link included; reading the target
            // afterwards shows that the target and its folder were created.
            ASSERT_TRUE(save(store));
        }
        EXPECT_TRUE(fs::is_symlink(path_));
        // The link is not replaced by a plain file and still holds the text it was made with.
        EXPECT_EQ(fs::read_symlink(path_).string(), c.target);
        EXPECT_EQ(NSUserDefaults(target).stringForKey("lastKeyboardState"), "NORMAL");
        // Nothing is left beside the link but the link.
        EXPECT_EQ(filesStartingWith("defaults.plist"), std::vector<std::string>{"defaults.plist"});
    }
}

TEST_F(NSUserDefaultsLoadTest, ADamagedTargetOfALinkIsSetAsideBesideTheTarget) {
    fs::create_directories(folder_ + "/real");
    writeFile(folder_ + "/real/defaults.plist", "not a property list");
    fs::create_symlink("real/defaults.plist", path_);
    testing::internal::CaptureStderr();
    NSUserDefaults store(path_);
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u);
    EXPECT_TRUE(fs::is_symlink(path_));
    std::vector<std::string> aside;
    // The set-aside file is looked for in the target's folder, real, not beside the link.
    for (const auto& entry : fs::directory_iterator(folder_ + "/real")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("defaults.plist.corrupt-", 0) == 0) {
            aside.push_back(name);
        }
    }
    EXPECT_EQ(aside.size(), 1u);
    EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    // After the damaged file is set aside, saving writes a new target through the unchanged link.
    ASSERT_TRUE(save(store));
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(NSUserDefaults(folder_ + "/real/defaults.plist").stringForKey("lastKeyboardState"),
              "NORMAL");
}

TEST_F(NSUserDefaultsLoadTest, PathsInMessagesAreEscapedAndBounded) {
    // The path holds a newline, an ESC colour sequence and two 200-character names.
    const std::string folder =
        folder_ + "/a\nb\x1b[31mc/" + std::string(200, 'd') + "/" + std::string(200, 'e');
    fs::create_directories(folder);
    const std::string path = folder + "/defaults.plist";
    writeFile(path, "not a property list");
    testing::internal::CaptureStderr();
    NSUserDefaults store(path);
    // \x01 is refused, which gives a second message that also names the path.
    store.setObjectForKey("\x01", "key");
    const std::string told = testing::internal::GetCapturedStderr();
    // Exactly two newlines: one line for the unreadable file and one for the refused value, with
    // none coming from the path.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;
    EXPECT_EQ(told.find('\x1b'), std::string::npos) << told;
    EXPECT_NE(told.find("a\\nb\\u001B[31mc"), std::string::npos) << told;
    for (const std::string& line : lines(told)) {
        // Each line stays under 1000 characters, even though the path itself is over 400.
        EXPECT_LT(line.size(), 1000u) << line;
    }
}

TEST_F(NSUserDefaultsLoadTest, AStoreThatWouldOutgrowTheSizeCapIsNotWritten) {
    // The largest file read, written without the declaration, the document type and the
    // indentation that libplist writes: written out again, it would be over the cap, and the
    // next load would set it aside.
    const std::string shell = "<plist><dict><key>pad</key><string></string></dict></plist>";
    std::string bytes = shell;
    // The padding brings the bare file to exactly kLargestFile bytes, so it loads.
    bytes.insert(bytes.find("</string>"), std::string(PlistFile::kLargestFile - shell.size(), 'x'));
    writeFile(path_, bytes);
    NSUserDefaults store(path_);
    ASSERT_TRUE(store.stringForKey("pad").has_value());
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    testing::internal::CaptureStderr();
    // The save is refused with one line giving the limit in bytes.
    EXPECT_FALSE(save(store));
    const auto told = lines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("more than the 8388608 a store file may have"), std::string::npos)
        << told[0];
    // The original bytes remain and nothing is set aside, so the next load still reads them.
    EXPECT_EQ(readFile(path_), bytes);
    EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
}
