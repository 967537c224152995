/*
 * Reads XML and binary property lists from files in a fresh temporary folder for each test, and
 * compares the result with PlistValue dictionaries. The binary files are made with libplist, so
 * the reader is checked against a separate encoder. A file that is missing, unreadable, cut short,
 * not topped by a dictionary, or holding a value kind that is not kept must give nullopt.
 */
#include "foundation/NSDictionary.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The entities must decode to "<&>", and the second string's trailing variation selector U+FE0E
// must be kept. -2 checks a negative integer, and nested checks an empty dictionary.
const char* const kXMLDictionary = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>punctuation</key>
	<array>
		<string>&lt;&amp;&gt;</string>
		<string>🀄︎</string>
	</array>
	<key>count</key>
	<integer>-2</integer>
	<key>ratio</key>
	<real>0.25</real>
	<key>enabled</key>
	<true/>
	<key>nested</key>
	<dict/>
</dict>
</plist>
)";

class NSDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X's in place, so afterwards the string names the folder it
        // created. A null return fails the test inside SetUp.
        std::string pattern = (std::filesystem::temp_directory_path() / "NSDictionaryTest-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Removes the folder together with every file the test wrote into it.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        // Binary mode writes binary plists and NUL bytes unchanged. The temporary stream is closed
        // before the path is returned, so the bytes are on disk.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string folder_;
};

// Takes ownership of root: it encodes the tree with libplist, copies the bytes, then frees both
// the buffer and the tree, so callers must not free root again.
std::string binaryPlist(plist_t root) {
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

}  // namespace

TEST_F(NSDictionaryTest, ReadsAnXMLDictionary) {
    const auto dictionary = NSDictionary::initWithContentsOfFile(write("a.plist", kXMLDictionary));
    const PlistValue::Dictionary expected = {
        {"punctuation", PlistValue::arrayOfStrings({"<&>", "\U0001F004\uFE0E"})},
        {"count", -2},
        {"ratio", 0.25},
        {"enabled", true},
        {"nested", PlistValue::Dictionary{}},
    };
    EXPECT_EQ(dictionary, expected);
}

TEST_F(NSDictionaryTest, ReadsABinaryDictionary) {
    plist_t root = plist_new_dict();
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("\u2190\uFE0E"));
    plist_dict_set_item(root, "arrows", list);
    plist_dict_set_item(root, "size", plist_new_real(1.5));
    const auto dictionary =
        NSDictionary::initWithContentsOfFile(write("b.plist", binaryPlist(root)));
    const PlistValue::Dictionary expected = {
        {"arrows", PlistValue::arrayOfStrings({"\u2190\uFE0E"})},
        {"size", 1.5},
    };
    EXPECT_EQ(dictionary, expected);
}

TEST_F(NSDictionaryTest, GivesNoneForAnythingButADictionaryFile) {
    const std::string xml = kXMLDictionary;
    plist_t withData = plist_new_dict();
    // A data value is not a kind the reader keeps, so the whole file must give none, not a
    // dictionary without the entry.
    plist_dict_set_item(withData, "blob", plist_new_data("ab", 2));
    struct Case {
        const char* name;
        std::string path;
    };
    // A folder named like a plist file checks that a directory is refused, not read.
    std::filesystem::create_directory(folder_ + "/folder.plist");
    const std::vector<Case> cases = {
        {"missing file", folder_ + "/missing.plist"},
        {"missing folder", folder_ + "/none/missing.plist"},
        {"a folder", folder_ + "/folder.plist"},
        {"empty file", write("empty.plist", "")},
        {"not a property list", write("text.plist", "hello, world\n")},
        {"cut short", write("cut.plist", xml.substr(0, xml.size() / 2))},
        {"array at the top", write("array.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><array><string>a</string></array></plist>)")},
        {"string at the top", write("string.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><string>a</string></plist>)")},
        {"a value of a kind not kept", write("data.plist", binaryPlist(withData))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case must give nullopt, not an empty dictionary.
        EXPECT_EQ(NSDictionary::initWithContentsOfFile(c.path), std::nullopt);
    }
}

TEST_F(NSDictionaryTest, AStringHoldingANulByteReadsInsteadOfEndingTheProgram) {
    // A damaged file: a NUL byte inside a string, which the property-list library takes in.
    const std::string bytes = std::string(
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<plist version=\"1.0\"><dict><key>Data</key>"
                                  "<array><string>a") +
                              std::string(1, '\0') + "b</string></array></dict></plist>\n";
    const auto dictionary = NSDictionary::initWithContentsOfFile(write("nul.plist", bytes));
    ASSERT_TRUE(dictionary);
    const auto data = dictionary->find("Data");
    ASSERT_NE(data, dictionary->end());
    ASSERT_TRUE(data->second.asArray());
    const std::string* text = data->second.asArray()->front().asString();
    ASSERT_TRUE(text);
    // The library keeps the string's length, though not every byte after the NUL.
    EXPECT_EQ(text->size(), 3u);
    EXPECT_EQ(text->front(), 'a');
}
