/*
 * Tests StoredCatalogue. build() makes catalogue contents from the built-in lists, with or without
 * a punctuation section. write() and read() move the contents through an NSUserDefaults store, and
 * read() classes what it finds as Absent, Sound or Unsound, reporting a problem, the characters
 * left out and what was cut to the bounds. punctuationSection() reads a section from a bundle
 * folder's Punctuation.plist. The last test loads through KeyboardCatalogue to check what is
 * logged on stderr and that the store's file is not rewritten. Each test works in its own
 * temporary folder, which TearDown removes.
 */
#include "keyboard/StoredCatalogue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "foundation/NSBundle.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardCatalogue.h"

namespace {

class StoredCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array, not a string
        // literal.
        char pattern[] = "/tmp/glyphboard-catalogue-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void writeFile(const std::string& name, const std::string& text) {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(folder + "/" + name) << text;
    }

    std::string folder;
};

// Gives the key count of each section, so that a catalogue's layout can be compared in one
// expectation.
std::vector<std::size_t> sizes(const CatalogueContents& contents) {
    std::vector<std::size_t> out;
    for (const auto& section : contents.masterCharacterArray) {
        out.push_back(section.size());
    }
    return out;
}

}  // namespace

TEST_F(StoredCatalogueTest, BuildsTwelveSectionsWithThePunctuationAndElevenWithout) {
    const CharacterCatalogue::Section punctuation{"!", "?", "\u203D"};
    const auto with = StoredCatalogue::build(punctuation);
    EXPECT_EQ(sizes(with),
              (std::vector<std::size_t>{27, 139, 36, 297, 3, 113, 59, 24, 52, 78, 120, 13}));
    EXPECT_EQ(with.masterCharacterArray[4], punctuation);
    // Eleven titles for twelve sections: no title leads to section 7, the section of 24 keys.
    EXPECT_EQ(with.sectionIndexLookupArray, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}));

    const auto without = StoredCatalogue::build(std::nullopt);
    EXPECT_EQ(sizes(without),
              (std::vector<std::size_t>{27, 139, 36, 297, 113, 59, 24, 52, 78, 120, 13}));
    // Still eleven titles, now for eleven sections.
    EXPECT_EQ(without.sectionTitlesArray.size(), 11u);
    // "A" still leads to the letters and "#" to the web fragments.
    EXPECT_EQ(without.masterCharacterArray[without.sectionIndexLookupArray[9]].front(), "a");
    EXPECT_EQ(without.masterCharacterArray[without.sectionIndexLookupArray[10]].front(), "http://");
}

TEST_F(StoredCatalogueTest, AWrittenCatalogueReadsBackSoundAndUnchanged) {
    NSUserDefaults store(folder + "/defaults.plist");
    // A store with none of the catalogue's keys reads as Absent, not Unsound.
    EXPECT_EQ(StoredCatalogue::read(store).state, StoredCatalogue::State::Absent);
    auto contents = StoredCatalogue::build(CharacterCatalogue::Section{"!"});
    // The extra key makes the contents differ from a fresh build, so a match below shows the
    // stored catalogue was read rather than rebuilt.
    contents.masterCharacterArray[0].push_back("extra");  // differs from today's lists
    StoredCatalogue::write(contents, store);

    // A second store opened on the same path reads the catalogue back.
    NSUserDefaults reloaded(folder + "/defaults.plist");
    const auto reading = StoredCatalogue::read(reloaded);
    ASSERT_EQ(reading.state, StoredCatalogue::State::Sound) << reading.problem;
    EXPECT_EQ(reading.contents.masterCharacterArray, contents.masterCharacterArray);
    EXPECT_EQ(reading.contents.sectionTitlesArray, contents.sectionTitlesArray);
    EXPECT_EQ(reading.contents.sectionIndexLookupArray, contents.sectionIndexLookupArray);
}

TEST_F(StoredCatalogueTest, AnUnsoundStoredCatalogueIsNotTrusted) {
    // A sound base of two sections, two titles and a lookup to sections 0 and 1; each case damages
    // one of the three keys.
    const PlistValue sections(PlistValue::Array{PlistValue::arrayOfStrings({"a", "b"}),
                                                PlistValue::arrayOfStrings({"c"})});
    const PlistValue titles = PlistValue::arrayOfStrings({"A", "C"});
    const PlistValue lookup(PlistValue::Array{PlistValue(0), PlistValue(1)});
    struct Case {
        const char* name;
        // A key given as nullopt is written as nothing, which is how the missing cases are made.
        std::optional<PlistValue> sections, titles, lookup;
    } cases[] = {
        {"sections not an array", PlistValue("abc"), titles, lookup},
        {"a section not of strings",
         PlistValue(PlistValue::Array{PlistValue::arrayOfStrings({"a"}), PlistValue(3)}), titles,
         lookup},
        {"a character that is not UTF-8",
         PlistValue(
             PlistValue::Array{PlistValue(PlistValue::Array{
                                   "a", PlistValue::Opaque{"string", "<string>\xff</string>"}}),
                               PlistValue::arrayOfStrings({"c"})}),
         titles, lookup},
        {"an empty character",
         PlistValue(PlistValue::Array{PlistValue::arrayOfStrings({"a", ""}),
                                      PlistValue::arrayOfStrings({"c"})}),
         titles, lookup},
        {"titles missing", sections, std::nullopt, lookup},
        {"titles not strings", sections,
         PlistValue(PlistValue::Array{PlistValue(1), PlistValue(2)}), lookup},
        {"lookup missing", sections, titles, std::nullopt},
        {"lookup shorter than the titles", sections, titles,
         PlistValue(PlistValue::Array{PlistValue(0)})},
        {"lookup past the sections", sections, titles,
         PlistValue(PlistValue::Array{PlistValue(0), PlistValue(2)})},
        {"lookup negative", sections, titles,
         PlistValue(PlistValue::Array{PlistValue(0), PlistValue(-1)})},
        {"lookup not integers", sections, titles,
         PlistValue(PlistValue::Array{PlistValue(0), PlistValue("1")})},
        {"a key longer than a thousand units",
         PlistValue(PlistValue::Array{PlistValue::arrayOfStrings({"a", std::string(1001, 'x')}),
                                      PlistValue::arrayOfStrings({"c"})}),
         titles, lookup},
        {"lookup to an empty section",
         PlistValue(
             PlistValue::Array{PlistValue::arrayOfStrings({"a"}), PlistValue(PlistValue::Array{})}),
         titles, lookup},
    };
    // Each case sets all three keys, so nothing carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults store(folder + "/defaults.plist");
        store.setObjectForKey(c.sections, "masterCharacterArray");
        store.setObjectForKey(c.titles, "sectionTitlesArray");
        store.setObjectForKey(c.lookup, "sectionIndexLookupArray");
        const auto reading = StoredCatalogue::read(store);
        EXPECT_EQ(reading.state, StoredCatalogue::State::Unsound);
        // Besides the state, read() gives a description of what was wrong.
        EXPECT_FALSE(reading.problem.empty());
    }
}

TEST_F(StoredCatalogueTest, PunctuationComesFromTheDataArraysFirstString) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    struct Case {
        const char* name;
        const char* body;  // nullptr: no file at all
        std::optional<CharacterCatalogue::Section> expected;
    } cases[] = {
        {"no resource", nullptr, std::nullopt},
        {"a good list",
         "<dict><key>Data</key><array><string>!,?,;</string><string>x</string></array></dict>",
         CharacterCatalogue::Section{"!", "?", ";"}},
        {"not a dictionary", "<array><string>!</string></array>", std::nullopt},
        {"no Data", "<dict><key>Other</key><string>!</string></dict>", std::nullopt},
        {"Data not an array", "<dict><key>Data</key><string>!,?</string></dict>", std::nullopt},
        {"Data empty", "<dict><key>Data</key><array/></dict>", std::nullopt},
        {"first not a string", "<dict><key>Data</key><array><integer>1</integer></array></dict>",
         std::nullopt},
        {"an empty string", "<dict><key>Data</key><array><string></string></array></dict>",
         std::nullopt},
        {"not a property list", "{ nonsense", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case, so that the "no resource" case really finds none
        // after earlier cases wrote one.
        std::filesystem::remove(folder + "/Punctuation.plist");
        if (c.body) {
            writeFile("Punctuation.plist", head + c.body + "</plist>");
        }
        // NSBundle over the temporary folder makes it the place where punctuationSection looks for
        // Punctuation.plist.
        EXPECT_EQ(StoredCatalogue::punctuationSection(NSBundle(folder)), c.expected);
    }
    // The shipped resource gives a section of its own.
    const auto shipped = StoredCatalogue::punctuationSection(NSBundle(GLYPHBOARD_SOURCE_RESOURCES));
    ASSERT_TRUE(shipped.has_value());
    // The shipped list gives at least 13 keys.
    EXPECT_GE(shipped->size(), 13u);
}

TEST_F(StoredCatalogueTest, LeavesOutCharactersAStoredFileCannotHold) {
    // Written as a damaged file would hold them, past the store's own checks.
    writeFile("defaults.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>masterCharacterArray</key><array><array><string>a</string>"
              "<string>\x1b</string><string>&#1;</string></array><array><string>c</string>"
              "</array></array><key>sectionTitlesArray</key><array><string>A</string>"
              "<string>C</string></array><key>sectionIndexLookupArray</key><array>"
              "<integer>0</integer><integer>1</integer></array></dict></plist>");
    NSUserDefaults store(folder + "/defaults.plist");
    const auto reading = StoredCatalogue::read(store);
    ASSERT_EQ(reading.state, StoredCatalogue::State::Sound) << reading.problem;
    // The two control characters are left out and counted, and the catalogue is still Sound.
    EXPECT_EQ(reading.leftOut, 2u);
    EXPECT_EQ(reading.contents.masterCharacterArray,
              (std::vector<CharacterCatalogue::Section>{{"a"}, {"c"}}));

    // A section left empty by them sends its title nowhere: the catalogue is unsound.
    writeFile("other.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>masterCharacterArray</key><array><array><string>\x1b</string></array>"
              "</array><key>sectionTitlesArray</key><array><string>A</string></array>"
              "<key>sectionIndexLookupArray</key><array><integer>0</integer></array>"
              "</dict></plist>");
    // The section's only key is left out, so the lookup leads to an empty section, the same fault
    // as the "lookup to an empty section" case.
    EXPECT_EQ(StoredCatalogue::read(NSUserDefaults(folder + "/other.plist")).state,
              StoredCatalogue::State::Unsound);
}

TEST_F(StoredCatalogueTest, ASoundCatalogueIsCutToItsBoundsFrontFirst) {
    // A section of the given number of identical keys.
    const auto keys = [](std::size_t count) { return CharacterCatalogue::Section(count, "k"); };
    struct Case {
        const char* name;
        std::vector<CharacterCatalogue::Section> sections;
        std::vector<long> lookup;
        std::vector<std::size_t> sizes;  // after the cut
        std::vector<long> lookupKept;
        // Keys, sections and titles cut, in that order, as the expectations below compare them.
        StoredCatalogue::Cut cut;
    };
    const std::size_t most = StoredCatalogue::kMostKeys;
    const Case cases[] = {
        {"within the bounds", {keys(3), keys(2)}, {0, 1}, {3, 2}, {0, 1}, {}},
        {"one long section", {keys(most + 7)}, {0, 0}, {most}, {0, 0}, {7, 0, 0}},
        {"the rest in later sections",
         {keys(most - 1), keys(5), keys(2)},
         {2, 0, 1},
         {most - 1, 1, 0},
         {0, 1},
         {6, 0, 1}},
        {"more sections than the bound",
         std::vector<CharacterCatalogue::Section>(StoredCatalogue::kMostSections + 2, keys(1)),
         {0, static_cast<long>(StoredCatalogue::kMostSections) + 1},
         std::vector<std::size_t>(StoredCatalogue::kMostSections, 1),
         {0},
         {2, 2, 1}},
        {"more titles than the bound",
         {keys(1)},
         std::vector<long>(StoredCatalogue::kMostSections + 3, 0),
         {1},
         std::vector<long>(StoredCatalogue::kMostSections, 0),
         {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSUserDefaults store(folder + "/defaults.plist");
        CatalogueContents contents;
        contents.masterCharacterArray = c.sections;
        contents.sectionIndexLookupArray = c.lookup;
        // One "T" title per lookup entry, since a lookup shorter than the titles is Unsound.
        contents.sectionTitlesArray.assign(c.lookup.size(), "T");
        StoredCatalogue::write(contents, store);
        const auto reading = StoredCatalogue::read(store);
        ASSERT_EQ(reading.state, StoredCatalogue::State::Sound) << reading.problem;
        EXPECT_EQ(sizes(reading.contents), c.sizes);
        EXPECT_EQ(reading.contents.sectionIndexLookupArray, c.lookupKept);
        EXPECT_EQ(reading.contents.sectionTitlesArray.size(), c.lookupKept.size());
        EXPECT_EQ(reading.cut.keys, c.cut.keys);
        EXPECT_EQ(reading.cut.sections, c.cut.sections);
        EXPECT_EQ(reading.cut.titles, c.cut.titles);
    }
}

TEST_F(StoredCatalogueTest, ACutCatalogueIsToldInOneLineAndTheStoreKeepsItWhole) {
    // Written as a damaged file would hold it, with a character the store cannot hold: the
    // line for that one does not make the cut catalogue be written back.
    std::string body;
    // The loop runs kMostKeys + 1 times, putting one key past the bound into the first section.
    for (std::size_t i = 0; i <= StoredCatalogue::kMostKeys; ++i) {
        body += "<string>k</string>";
    }
    writeFile("defaults.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>masterCharacterArray</key><array><array>" +
                  body +
                  "</array><array><string>\x1b</string><string>x</string></array></array>"
                  "<key>sectionTitlesArray</key><array><string>K</string><string>X</string>"
                  "</array><key>sectionIndexLookupArray</key><array><integer>0</integer>"
                  "<integer>1</integer></array></dict></plist>");
    const std::string path = folder + "/defaults.plist";
    const auto before = std::filesystem::last_write_time(path);
    NSUserDefaults store(path);
    // KeyboardCatalogue loads through StoredCatalogue and logs what was left out or cut to stderr.
    KeyboardCatalogue catalogue(store);
    testing::internal::CaptureStderr();
    catalogue.load(NSBundle(folder));
    const std::string error = testing::internal::GetCapturedStderr();
    // flush() makes any write that load() queued reach the file, so the unchanged modification
    // time below shows that none was made.
    ASSERT_TRUE(store.flush());
    // Two lines: one for the escape character left out, and one for the cut. With the escape gone,
    // section 1 holds only "x", which falls past the bound together with the first section's extra
    // key. That makes 2 keys, and the title of the emptied section goes too.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 2) << error;
    EXPECT_NE(error.find("2 keys past the first 5000 and 1 index title are left out"),
              std::string::npos)
        << error;
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    // Only the first title is left.
    EXPECT_EQ(catalogue.sectionTitlesArray()->size(), 1u);
}
