/*
 * Checks the character catalogue's fixed sections, its comma splitting, its section titles and the
 * lookup from titles to sections. It also checks the punctuation list read from the resource
 * plist. The helpers name fixed-section positions and rebuild the full catalogue with the optional
 * punctuation section after the mathematical operators, which shifts every later section by one.
 * The plist test parses the file with libplist and holds the parsed tree in a unique_ptr whose
 * deleter calls plist_free.
 */
#include "keyboard/CharacterCatalogue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Section = CharacterCatalogue::Section;

// Positions of the fixed sections in the list that fixedSections() returns; the punctuation
// section is not among them.
constexpr std::size_t kLetterlike = 0;
// Position 2, the currency signs, has no named constant. The numbering matches the table in
// FixedSectionsHaveTheirSizes.
constexpr std::size_t kMiscellaneous = 1;
constexpr std::size_t kMathematical = 3;
constexpr std::size_t kBullets = 4;
constexpr std::size_t kRightArrows = 5;
constexpr std::size_t kLeftArrows = 6;
constexpr std::size_t kBrackets = 7;
constexpr std::size_t kNumbers = 8;
constexpr std::size_t kLetters = 9;
constexpr std::size_t kWebFragments = 10;

// The text-presentation variation selector; the tests expect it as the last code point of every
// key that carries it.
const std::string kTextPresentation = "\uFE0E";

const Section& fixed(std::size_t position) {
    return CharacterCatalogue::fixedSections().at(position);
}

bool contains(const Section& section, const std::string& key) {
    return std::find(section.begin(), section.end(), key) != section.end();
}

// Counts every equal key, so a duplicate shows up as 2.
long countOf(const Section& section, const std::string& key) {
    return std::count(section.begin(), section.end(), key);
}

// The whole catalogue as the keyboard assembles it: the fixed sections with the punctuation
// section, when there is one, after the mathematical operators.
std::vector<Section> assembledCatalogue(const Section* punctuation) {
    std::vector<Section> catalogue = CharacterCatalogue::fixedSections();
    if (punctuation != nullptr) {
        // When present, punctuation lands at index 4, and every later section moves up by one;
        // brackets, for example, go from 7 to 8.
        catalogue.insert(catalogue.begin() + kMathematical + 1, *punctuation);
    }
    return catalogue;
}

struct PlistDeleter {
    // Frees the parsed tree on every way out of the test, including a failed ASSERT that returns
    // early.
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

}  // namespace

TEST(CharacterCatalogue, SplitKeepsEveryPieceExactly) {
    struct Case {
        std::string list;
        Section pieces;
    };
    // Splitting happens only at commas. Spaces are kept, empty pieces between or around commas
    // survive as empty keys, and multi-byte characters with a selector stay whole.
    const std::vector<Case> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"single", {"single"}},
        {" a , b", {" a ", " b"}},
        {"☀\uFE0E,☼", {"☀\uFE0E", "☼"}},
        {"a,,b", {"a", "", "b"}},
        {",a,", {"", "a", ""}},
        {"http://,.com", {"http://", ".com"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.list);
        EXPECT_EQ(CharacterCatalogue::splitCharacterList(testCase.list), testCase.pieces);
    }
}

TEST(CharacterCatalogue, FixedSectionsHaveTheirSizes) {
    struct Case {
        std::size_t position;
        const char* name;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {0, "letterlike signs", 27},
        {1, "miscellaneous symbols", 139},
        {2, "currency signs", 36},
        {3, "mathematical operators", 297},
        {4, "bullets and stars", 113},
        {5, "right arrows", 59},
        {6, "left arrows", 24},
        {7, "brackets", 52},
        {8, "numbers", 78},
        {9, "letters", 120},
        {10, "web fragments", 13},
    };
    ASSERT_EQ(CharacterCatalogue::fixedSections().size(), cases.size());
    std::size_t total = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(fixed(testCase.position).size(), testCase.size);
        total += fixed(testCase.position).size();
    }
    // 27 + 139 + 36 + 297 + 113 + 59 + 24 + 52 + 78 + 120 + 13 = 958.
    EXPECT_EQ(total, 958u);
}

TEST(CharacterCatalogue, TextPresentationSelectorsStayOnTheirCharacters) {
    struct Case {
        std::size_t position;
        long withSelector;
    };
    // Across all sections, these counts add up to 58 keys that carry the selector.
    const std::vector<Case> cases = {
        {0, 1}, {1, 40}, {2, 0}, {3, 0}, {4, 15}, {5, 1}, {6, 1}, {7, 0}, {8, 0}, {9, 0}, {10, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.position);
        const Section& section = fixed(testCase.position);
        long withSelector = 0;
        for (const auto& key : section) {
            const auto found = key.find(kTextPresentation);
            if (found == std::string::npos) {
                continue;
            }
            ++withSelector;
            // The selector follows the one character whose look it chooses.
            EXPECT_EQ(found + kTextPresentation.size(), key.size()) << key;
            // Together with the check above: nothing follows the selector, and at least one byte
            // comes before it.
            EXPECT_GT(found, 0u) << key;
        }
        EXPECT_EQ(withSelector, testCase.withSelector);
    }
    EXPECT_TRUE(contains(fixed(kLetterlike), "ℹ\uFE0E"));
    EXPECT_TRUE(contains(fixed(kRightArrows), "➡\uFE0E"));
    EXPECT_TRUE(contains(fixed(kLeftArrows), "⬅\uFE0E"));
}

TEST(CharacterCatalogue, MiscellaneousSymbolsRunFromPrivateUseSignToMahjongTile) {
    const Section& section = fixed(kMiscellaneous);
    // The first and last keys pin both ends of the section, so any key added or dropped at either
    // end is caught.
    EXPECT_EQ(section.front(), "\uF8FF");
    EXPECT_EQ(section.back(), "\U0001F004\uFE0E");
}

TEST(CharacterCatalogue, BracketPieceStandsAsTwoKeys) {
    const Section& brackets = fixed(kBrackets);
    ASSERT_GT(brackets.size(), 45u);
    // Two identical keys sit side by side at 44 and 45, and no third one appears anywhere in the
    // section.
    EXPECT_EQ(brackets[44], "⎪");
    EXPECT_EQ(brackets[45], "⎪");
    EXPECT_EQ(countOf(brackets, "⎪"), 2);
}

TEST(CharacterCatalogue, LookalikeCharactersStayDistinct) {
    const Section& mathematical = fixed(kMathematical);
    const auto minus = std::find(mathematical.begin(), mathematical.end(), "\u2212");
    const auto hyphenMinus = std::find(mathematical.begin(), mathematical.end(), "-");
    ASSERT_NE(minus, mathematical.end());
    ASSERT_NE(hyphenMinus, mathematical.end());
    // Their different positions show that the minus sign and the hyphen-minus are separate keys.
    // The hyphen-minus also appears among the bullets and π in two sections, so one key may sit in
    // more than one section.
    EXPECT_NE(minus, hyphenMinus);
    EXPECT_TRUE(contains(fixed(kBullets), "-"));
    EXPECT_TRUE(contains(fixed(kLetterlike), "π"));
    EXPECT_TRUE(contains(mathematical, "π"));

    // The ohm and micro signs, not the Greek letters that look the same.
    const Section& letterlike = fixed(kLetterlike);
    EXPECT_TRUE(contains(letterlike, "\u2126"));
    EXPECT_TRUE(contains(letterlike, "\u00B5"));
    EXPECT_FALSE(contains(letterlike, "\u03A9"));
    EXPECT_FALSE(contains(letterlike, "\u03BC"));
}

TEST(CharacterCatalogue, WebFragmentsAreSingleKeys) {
    // Each fragment is a single key, found exactly once rather than split into letters.
    for (const std::string key : {".com", "http://", "https://", "www"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(countOf(fixed(kWebFragments), key), 1);
    }
}

TEST(CharacterCatalogue, NoKeyIsEmptyOrHoldsAComma) {
    const auto& sections = CharacterCatalogue::fixedSections();
    for (std::size_t position = 0; position < sections.size(); ++position) {
        for (std::size_t item = 0; item < sections[position].size(); ++item) {
            const std::string& key = sections[position][item];
            // A key holding a comma could not come back whole from splitCharacterList, since that
            // splits at every comma.
            if (key.empty() || key.find(',') != std::string::npos) {
                // Reports the section and item, so every bad key gets listed, not just the first.
                ADD_FAILURE() << "section " << position << ", item " << item << ": \"" << key
                              << "\"";
            }
        }
    }
}

TEST(CharacterCatalogue, TitlesAreTheElevenIndexEntries) {
    // There are eleven titles for eleven fixed sections, but "!?" names the punctuation section,
    // so no title names the left arrows.
    const std::vector<std::string> expected = {"®", "\uF8FF", "$", "√", "!?", "⦿",
                                               "➜", "( )",    "①", "A", "#"};
    EXPECT_EQ(CharacterCatalogue::sectionTitles(), expected);
}

TEST(CharacterCatalogue, LookupLeadsEachTitleToItsSection) {
    const Section punctuation = {"!", "?"};
    for (const bool hasPunctuation : {true, false}) {
        SCOPED_TRACE(hasPunctuation ? "with punctuation" : "without punctuation");
        // The lookup is checked both ways because each title's index into the assembled catalogue
        // depends on whether punctuation sits at 4.
        const auto catalogue = assembledCatalogue(hasPunctuation ? &punctuation : nullptr);
        const auto lookup = CharacterCatalogue::sectionIndexLookup(hasPunctuation);
        const auto& titles = CharacterCatalogue::sectionTitles();
        ASSERT_EQ(lookup.size(), titles.size());

        std::vector<const Section*> target;
        // Every index must fall inside the assembled catalogue and reach a non-empty section.
        for (const long section : lookup) {
            ASSERT_GE(section, 0);
            ASSERT_LT(static_cast<std::size_t>(section), catalogue.size());
            EXPECT_FALSE(catalogue[section].empty());
            target.push_back(&catalogue[section]);
        }
        struct Case {
            std::size_t title;
            std::size_t fixedPosition;
        };
        // Titles 2 and 4 are left out here: the currency signs go unchecked, and title 4 is
        // checked only when punctuation exists.
        const std::vector<Case> cases = {
            {0, kLetterlike}, {1, kMiscellaneous}, {3, kMathematical},
            {5, kBullets},    {6, kRightArrows},   {7, kBrackets},
            {8, kNumbers},    {9, kLetters},       {10, kWebFragments},
        };
        for (const auto& testCase : cases) {
            SCOPED_TRACE(titles[testCase.title]);
            EXPECT_EQ(*target[testCase.title], fixed(testCase.fixedPosition));
        }
        if (hasPunctuation) {
            EXPECT_EQ(*target[4], punctuation);
        }
        for (const Section* section : target) {
            // No title leads to the left arrows.
            EXPECT_NE(*section, fixed(kLeftArrows));
        }
    }
}

TEST(CharacterCatalogue, PunctuationResourceSplitsIntoDistinctKeys) {
    const std::string path = std::string(GLYPHBOARD_SOURCE_RESOURCES) + "/Punctuation.plist";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string contents{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};

    plist_t parsed = nullptr;
    // parsed starts out null, so a parse that sets nothing fails the check on root.
    plist_from_memory(contents.data(), static_cast<uint32_t>(contents.size()), &parsed);
    const PlistPointer root(parsed);
    ASSERT_NE(root, nullptr) << path;
    ASSERT_EQ(plist_get_node_type(root.get()), PLIST_DICT);
    const plist_t data = plist_dict_get_item(root.get(), "Data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(plist_get_node_type(data), PLIST_ARRAY);
    ASSERT_GT(plist_array_get_size(data), 0u);
    const plist_t first = plist_array_get_item(data, 0);
    ASSERT_EQ(plist_get_node_type(first), PLIST_STRING);
    uint64_t length = 0;
    // The string is built from the returned length rather than from a terminator.
    const char* text = plist_get_string_ptr(first, &length);
    ASSERT_NE(text, nullptr);

    const Section keys = CharacterCatalogue::splitCharacterList(std::string(text, length));
    // The resource must yield at least 13 keys, none empty, none containing a space, and none
    // appearing twice.
    EXPECT_GE(keys.size(), 13u);
    std::set<std::string> seen;
    for (const auto& key : keys) {
        EXPECT_FALSE(key.empty());
        EXPECT_EQ(key.find(' '), std::string::npos) << key;
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    }
}
