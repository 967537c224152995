/*
 * Tests the keyboard's character editor through its public calls and through query(), which
 * reports what its labels show. Each test gets a fresh 375-by-44 editor after the main run loop is
 * reset, the bundle is pointed at the source resources and the keyboard classes are registered.
 * The general pasteboard is one shared object, so it is emptied before and after every test, and
 * each paste case sees only what it puts there. The tests cover edits counted in UTF-16 units,
 * which changes cause a redraw, and the OK and Cancel buttons reaching a recording delegate.
 */
#include "keyboard/editor/CharacterEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/editor/CharacterEditorDelegate.h"
#include "uikit/UILabel.h"
#include "uikit/UIPasteboard.h"

namespace {

// Records the delegate calls. Cancel presses are counted, OK strings are kept in order, and sender
// holds the editor from the last call of either kind.
class RecordingEditorDelegate : public CharacterEditorDelegate {
public:
    void CharacterEditorDelegateDelegateCancelButtonPressed(CharacterEditor* editor) override {
        ++cancels;
        sender = editor;
    }
    void CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
        CharacterEditor* editor, const std::string& string) override {
        confirmed.push_back(string);
        sender = editor;
    }
    int cancels = 0;
    std::vector<std::string> confirmed;
    CharacterEditor* sender = nullptr;
};

class CharacterEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        editor = CharacterEditor::initWithFrame(CGRectMake(0, 0, 375, 44));
        UIPasteboard::generalPasteboard().setString(std::nullopt);
    }
    void TearDown() override { UIPasteboard::generalPasteboard().setString(std::nullopt); }

    std::shared_ptr<CharacterEditor> editor;
};

TEST_F(CharacterEditorTest, StartsWithAnEmptyStringAndTheCursorAtZero) {
    EXPECT_EQ(editor->workingString(), "");
    EXPECT_EQ(editor->cursorPosition(), 0);
    EXPECT_FALSE(editor->editModeEnable());
    EXPECT_TRUE(editor->clipsToBounds());
}

TEST_F(CharacterEditorTest, EditsCountUtf16UnitsAndKeepTheCursorAfterTheirText) {
    using Step = std::function<void(CharacterEditor&)>;
    // The text is captured by value, so each step keeps its own copy after the case table is
    // built.
    const auto insert = [](std::string text) {
        return [text](CharacterEditor& e) { e.addCharacterWithCharacter(text); };
    };
    const Step remove = [](CharacterEditor& e) { e.deleteCharacterAtCurrentPosition(); };
    const Step left = [](CharacterEditor& e) { e.leftArrowButtonPressed(nullptr); };
    // At the end of the string the right arrow appends a space and steps over it, so three presses
    // on an empty string give three spaces with the cursor at 3. Inside the string it only moves
    // one unit.
    const Step right = [](CharacterEditor& e) { e.rightArrowButtonPressed(nullptr); };
    const Step space = [](CharacterEditor& e) { e.spaceButtonPressed(nullptr); };
    const Step paste = [](CharacterEditor& e) { e.pasteButtonPressed(nullptr); };
    struct Case {
        const char* name;
        std::string start;
        std::int64_t cursor;
        std::optional<std::string> pasteboard;
        std::vector<Step> steps;
        std::string string;
        std::int64_t expectedCursor;
    };
    const std::string sun = "\u2600\uFE0E";
    const std::string clef = "\U0001D11E";              // two UTF-16 units
    // The tile is a surrogate pair plus a selector. Inserted at 0 it leaves the cursor at 3, the
    // first delete takes the selector and the second takes the pair whole, and two left arrows go
    // 3 to 2 to 0.
    const std::string mahjongKey = "\U0001F004\uFE0E";  // three units
    // Pasting a clef and a newline at 1 in "ab" moves the cursor by 2 + 1 units, to 4.
    const std::vector<Case> cases = {
        {"insert inside", "ab", 1, {}, {insert("X")}, "aXb", 2},
        {"insert then delete", "ab", 1, {}, {insert("X"), remove}, "ab", 1},
        {"fragment", "ab", 2, {}, {insert(".com")}, "ab.com", 6},
        {"variation selector", "", 0, {}, {insert(sun)}, sun, 2},
        {"delete removes one unit", "", 0, {}, {insert(sun), remove}, "\u2600", 1},
        {"outside the basic plane", "a", 1, {}, {insert(clef)}, "a" + clef, 3},
        {"the mahjong key", "", 0, {}, {insert(mahjongKey)}, mahjongKey, 3},
        {"its selector, then its tile", "", 0, {}, {insert(mahjongKey), remove, remove}, "", 0},
        {"arrows cross the tile whole", "", 0, {}, {insert(mahjongKey), left, left}, mahjongKey, 0},
        {"and back", mahjongKey, 0, {}, {right, right}, mahjongKey, 3},
        {"a pasted tile", "ab", 1, clef + "\n", {paste}, "a" + clef + "\nb", 4},
        {"empty insert", "ab", 1, {}, {insert("")}, "ab", 1},
        {"right arrow at the end", "ab", 2, {}, {right}, "ab ", 3},
        {"right arrow on empty", "", 0, {}, {right, right, right}, "   ", 3},
        {"right arrow inside", "abc", 1, {}, {right}, "abc", 2},
        {"left arrow", "abc", 2, {}, {left}, "abc", 1},
        {"left arrow at zero", "abc", 0, {}, {left, left}, "abc", 0},
        {"delete at zero", "abc", 0, {}, {remove}, "abc", 0},
        {"space", "ab", 1, {}, {space}, "a b", 2},
        {"paste several lines", "ab", 1, "x\ny\n", {paste}, "ax\ny\nb", 5},
        {"paste nothing", "ab", 1, std::nullopt, {paste}, "ab", 1},
        {"paste empty", "ab", 1, "", {paste}, "ab", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with empty braces stores nullopt, so its paste finds nothing.
        UIPasteboard::generalPasteboard().setString(c.pasteboard);
        // The setters only store, with no redraw, so each case starts from exactly this string and
        // cursor.
        editor->setWorkingString(c.start);
        editor->setCursorPosition(c.cursor);
        for (const auto& step : c.steps) {
            step(*editor);
        }
        EXPECT_EQ(editor->workingString(), c.string);
        EXPECT_EQ(editor->cursorPosition(), c.expectedCursor);
    }
}

TEST_F(CharacterEditorTest, ChangesRedrawTheLabelsButRefusedOnesDoNot) {
    editor->setWorkingString("ab");
    editor->setCursorPosition(1);
    editor->addCharacterWithCharacter("X");
    EXPECT_EQ(editor->query().workingText, "aXb");
    // The insert at 1 advanced the cursor to 2, so the label before the cursor shows "aX".
    EXPECT_EQ(editor->query().textBeforeCursor, "aX");

    // The setters only store: the labels keep what the last redraw showed.
    editor->setWorkingString("zz");
    editor->setCursorPosition(0);
    // A delete at 0 and an empty insert are both refused, so no redraw happens and the labels
    // still show "aXb" although the string is now "zz".
    editor->deleteCharacterAtCurrentPosition();
    editor->addCharacterWithCharacter("");
    EXPECT_EQ(editor->query().workingText, "aXb");
}

TEST_F(CharacterEditorTest, AnEmptiedStringPutsAStaleCursorAtZeroAtTheNextRedraw) {
    editor->setWorkingString("");
    editor->setCursorPosition(7);
    EXPECT_EQ(editor->cursorPosition(), 7);
    // The redraw clamps the cursor: the string is empty, so 7 becomes 0.
    editor->updateUIElements();
    EXPECT_EQ(editor->cursorPosition(), 0);
    EXPECT_EQ(editor->query().workingText, "");
    EXPECT_EQ(editor->query().textBeforeCursor, "");
}

TEST_F(CharacterEditorTest, OkAndCancelReachTheDelegateWithTheString) {
    editor->okButtonPressed(nullptr);  // no delegate: nothing happens
    RecordingEditorDelegate delegate;
    editor->setDelegate(&delegate);
    // An empty string is still sent, so the first confirmed entry is "".
    editor->okButtonPressed(nullptr);
    editor->setWorkingString("\u2605!");
    editor->okButtonPressed(nullptr);
    editor->cancelButtonPressed(nullptr);
    EXPECT_EQ(delegate.confirmed, (std::vector<std::string>{"", "\u2605!"}));
    EXPECT_EQ(delegate.cancels, 1);
    // The delegate receives the same editor object the fixture holds.
    EXPECT_EQ(delegate.sender, editor.get());
    // Neither clears the string: that is the delegate's work.
    EXPECT_EQ(editor->workingString(), "\u2605!");
}

}  // namespace
