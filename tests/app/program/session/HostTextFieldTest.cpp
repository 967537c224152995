/*
 * Checks HostTextField, whose text is UTF-8 bytes and whose insertion point is a byte offset. It
 * inserts at the point, deletes one user-perceived character backward, and moves the point by such
 * characters or to either end.
 */
#include "program/session/HostTextField.h"

#include <gtest/gtest.h>

TEST(HostTextField, InsertsAtTheInsertionPoint) {
    HostTextField field;
    field.insertText("ac");
    // The offset is in bytes: 1 is just after "a", so ".com" goes there, giving "a.comc" and a
    // point of 1 + 4 = 5.
    field.setInsertionPoint(1);
    field.insertText(".com");
    EXPECT_EQ(field.text(), "a.comc");
    EXPECT_EQ(field.insertionPoint(), 5u);
}

TEST(HostTextField, DeletesOneUserPerceivedCharacterBackward) {
    struct Case {
        const char* text;
        const char* after;
    } cases[] = {
        {"a\u2600\uFE0E", "a"},      // a symbol with its variation selector
        {"a\U0001F004\uFE0E", "a"},  // beyond the Basic Multilingual Plane
        {"ae\u0301", "a"},           // a letter with a combining accent
        {".com", ".co"},
        {"\u2139", ""},
        {"", ""},
    };
    // After each deletion the point sits at the end of what is left; an empty field stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HostTextField field;
        field.insertText(c.text);
        field.deleteBackward();
        EXPECT_EQ(field.text(), c.after);
        EXPECT_EQ(field.insertionPoint(), field.text().size());
    }
}

TEST(HostTextField, DeletesBeforeAMovedInsertionPointAndNothingAtTheStart) {
    HostTextField field;
    field.insertText("\u2605\u2192x");
    // An offset inside the arrow's bytes snaps back to the start of the arrow, which lies 3 bytes
    // in, just after the star.
    field.setInsertionPoint(std::string("\u2605\u2192").size() - 1);  // inside the arrow's bytes
    EXPECT_EQ(field.insertionPoint(), std::string("\u2605").size());
    // The first delete removes the star before the point; the second, at offset 0, removes
    // nothing.
    field.deleteBackward();
    EXPECT_EQ(field.text(), "\u2192x");
    field.deleteBackward();
    EXPECT_EQ(field.text(), "\u2192x");
}

TEST(HostTextField, MovesTheInsertionPointByUserPerceivedCharactersAndToTheEnds) {
    using Motion = HostTextField::Motion;
    // The sun and its selector take 3 + 3 bytes and the tile takes 4, so afterA is 1, afterSun is
    // 7 and afterTile is 11.
    const std::string text = "a\u2600\uFE0E\U0001F004e\u0301";
    const std::size_t afterA = 1;
    const std::size_t afterSun = afterA + std::string("\u2600\uFE0E").size();
    const std::size_t afterTile = afterSun + std::string("\U0001F004").size();
    struct Case {
        std::size_t from;
        Motion motion;
        std::size_t to;
    } cases[] = {
        {text.size(), Motion::Backward, afterTile},
        {afterTile, Motion::Backward, afterSun},
        {afterSun, Motion::Backward, afterA},
        {0, Motion::Backward, 0},
        {0, Motion::Forward, afterA},
        {afterA, Motion::Forward, afterSun},
        {afterTile, Motion::Forward, text.size()},
        {text.size(), Motion::Forward, text.size()},
        {afterSun, Motion::Start, 0},
        {afterA, Motion::End, text.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        HostTextField field;
        field.insertText(text);
        field.setInsertionPoint(c.from);
        // From the end, moving backward lands on 11, because e and its combining accent move as
        // one character.
        field.moveInsertionPoint(c.motion);
        EXPECT_EQ(field.insertionPoint(), c.to);
    }
}
