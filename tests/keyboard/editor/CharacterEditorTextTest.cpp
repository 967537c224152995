/*
 * Tests the text model beneath the editor, a string with a cursor counted in UTF-16 units. insert,
 * deleteBackward and moveRight each return whether they changed anything, while moveLeft returns
 * nothing. The table test builds a fresh object from setString and setCursor, applies its steps,
 * then checks the string, the cursor and the answer of the last step. Further tests check that
 * settle zeroes the cursor only for an empty string, and that the text before the cursor never
 * ends in half a pair.
 */
#include "keyboard/editor/CharacterEditorText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kMahjong = "\U0001F004";            // two UTF-16 units
const std::string kMahjongKey = kMahjong + "\uFE0E";  // three units, as the key types it
const std::string kSun = "\u2600\uFE0E";              // two units

// A lone high surrogate as a cut through a pair leaves it (three bytes, as WTF-8 has it).
const std::string kLoneHigh = "\xED\xA0\xBC";

using Step = std::function<bool(CharacterEditorText&)>;

// The text is captured by value so the returned step owns it.
Step insert(std::string text) {
    return [text](CharacterEditorText& t) { return t.insert(text); };
}
const Step kDelete = [](CharacterEditorText& t) { return t.deleteBackward(); };
// moveLeft gives no answer, so this step always reports true, and a left arrow at the start can
// only be checked by its cursor.
const Step kLeft = [](CharacterEditorText& t) {
    t.moveLeft();
    return true;
};
const Step kRight = [](CharacterEditorText& t) { return t.moveRight(); };

struct Case {
    const char* name;
    std::string start;
    std::int64_t cursor;
    std::vector<Step> steps;
    std::string string;
    std::int64_t expectedCursor;
    // This defaults to true, so only the refusing cases spell out false.
    bool lastAnswer = true;
};

TEST(CharacterEditorText, EditsCountUtf16UnitsAndNeverStopInsideASurrogatePair) {
    // In "insert inside a pair", a cursor of 1 in the tile counts as 2, so inserting x leaves the
    // cursor at 3. In "delete with a stale cursor", a cursor of 9 in "ab" counts as 2, so the
    // delete removes "b" and leaves 1.
    const std::vector<Case> cases = {
        {"insert in the middle", "ab", 1, {insert("X")}, "aXb", 2},
        {"delete after it", "aXb", 2, {kDelete}, "ab", 1},
        {"a fragment advances by its length", "ab", 1, {insert(".com")}, "a.comb", 5},
        {"a variation selector is a unit", "", 0, {insert(kSun)}, kSun, 2},
        {"delete after the sun removes the selector", kSun, 2, {kDelete}, "\u2600", 1},
        {"the mahjong key advances by three", "a", 1, {insert(kMahjongKey)}, "a" + kMahjongKey, 4},
        {"the first delete removes the selector", kMahjongKey, 3, {kDelete}, kMahjong, 2},
        {"the second delete removes the tile whole", kMahjongKey, 3, {kDelete, kDelete}, "", 0},
        {"left crosses the tile in one step",
         "a" + kMahjong + "b",
         3,
         {kLeft},
         "a" + kMahjong + "b",
         1},
        {"right crosses the tile in one step",
         "a" + kMahjong + "b",
         1,
         {kRight},
         "a" + kMahjong + "b",
         3},
        {"left moves one unit", "abc", 2, {kLeft}, "abc", 1},
        {"left at the start stays", "abc", 0, {kLeft, kLeft}, "abc", 0},
        {"right moves one unit", "abc", 1, {kRight}, "abc", 2},
        {"right at the end refuses", "ab", 2, {kRight}, "ab", 2, false},
        {"delete at the start refuses", "abc", 0, {kDelete}, "abc", 0, false},
        {"an empty insert refuses", "ab", 1, {insert("")}, "ab", 1, false},
        {"several lines go in whole", "ab", 1, {insert("x\ny\n")}, "ax\ny\nb", 5},
        // A cursor that a caller left inside a pair counts as standing after the pair.
        {"delete inside a pair", "a" + kMahjong, 2, {kDelete}, "a", 1},
        {"insert inside a pair", kMahjong, 1, {insert("x")}, kMahjong + "x", 3},
        // A stale cursor beyond the end counts as standing at the end.
        {"insert with a stale cursor", "", 7, {insert("x")}, "x", 1},
        {"delete with a stale cursor", "ab", 9, {kDelete}, "a", 1},
        {"right with a stale cursor", "ab", 9, {kRight}, "ab", 2, false},
        // Half a pair brought in becomes U+FFFD: no lone surrogate is ever stored.
        {"a lone half brought in", "ab", 1, {insert(kLoneHigh)}, "a\uFFFDb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterEditorText text;
        text.setString(c.start);
        text.setCursor(c.cursor);
        // Only the last step's answer survives the loop, and that is the one checked against
        // lastAnswer.
        bool answer = true;
        for (const Step& step : c.steps) {
            answer = step(text);
        }
        EXPECT_EQ(text.string(), c.string);
        EXPECT_EQ(text.cursor(), c.expectedCursor);
        EXPECT_EQ(answer, c.lastAnswer);
    }
}

TEST(CharacterEditorText, SettlingPutsTheCursorOfAnEmptyStringAtZeroOnly) {
    CharacterEditorText text;
    text.setString("");
    text.setCursor(7);
    EXPECT_EQ(text.cursor(), 7);  // the setters only store
    text.settle();
    EXPECT_EQ(text.cursor(), 0);
    text.setString("ab");
    // On a non-empty string settle leaves an in-range cursor alone, so 1 stays 1.
    text.setCursor(1);
    text.settle();
    EXPECT_EQ(text.cursor(), 1);
}

TEST(CharacterEditorText, TheTextBeforeTheCursorNeverEndsInHalfAPair) {
    struct Before {
        std::string string;
        std::int64_t cursor;
        std::string expected;
    };
    // A cursor of 1 after the sun splits no pair, because the selector is its own unit, so only
    // U+2600 is returned. A cursor of 2 inside the tile's pair widens to the whole pair, and a
    // cursor of 5 past "ab" gives the whole string.
    const Before cases[] = {
        {"aXb", 2, "aX"},
        {"ab", 0, ""},
        {"ab", 5, "ab"},
        {kSun, 1, "\u2600"},
        {"a" + kMahjong, 2, "a" + kMahjong},
        {"a" + kMahjong, 3, "a" + kMahjong},
    };
    for (const Before& c : cases) {
        SCOPED_TRACE(c.cursor);
        CharacterEditorText text;
        text.setString(c.string);
        text.setCursor(c.cursor);
        EXPECT_EQ(text.textBeforeCursor(), c.expected);
    }
}

}  // namespace
