#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/editor/CharacterEditorScrollRule.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIWindow.h"

namespace {

// The editor's view: blinking, the width-dependent buttons, the sliding text and the
// appearance, read through what the editor shows (its query).
class CharacterEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        editor = CharacterEditor::initWithFrame(CGRectMake(0, 0, 375, 44));
        ASSERT_NE(editor->view(), nullptr);
        window->makeKeyAndVisible();
        window->addSubview(editor);
    }

    CharacterEditorQuery shown() const { return editor->query(); }
    CGFloat workingOffset() const { return shown().workingTextSlide; }
    CGFloat cursorOffset() const { return shown().textBeforeCursorSlide; }
    CGFloat cursorAlpha() const { return shown().cursorAlpha; }
    UIButton& key(const char* name) const {
        UIButton* button = shown().key(name);
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 800, 100));
    std::shared_ptr<CharacterEditor> editor;
};

TEST_F(CharacterEditorViewTest, TheCursorBlinksEveryFourTenthsOfASecondFromItsFirstTick) {
    auto& loop = NSRunLoop::mainRunLoop();
    const CGFloat untilTheFirstTick = cursorAlpha();
    loop.advance(0.39);
    EXPECT_EQ(cursorAlpha(), untilTheFirstTick);
    EXPECT_FALSE(editor->cursorBlinkState());
    loop.advance(0.01);
    EXPECT_EQ(cursorAlpha(), 1.0);
    EXPECT_TRUE(editor->cursorBlinkState());
    // Edits do not restart the blink.
    editor->addCharacterWithCharacter("a");
    loop.advance(0.4);
    EXPECT_EQ(cursorAlpha(), 0.0);
    loop.advance(0.4);
    EXPECT_EQ(cursorAlpha(), 1.0);
}

TEST_F(CharacterEditorViewTest, TheBlinkTimerRunsWhileHiddenAndStopsWithTheEditor) {
    auto& loop = NSRunLoop::mainRunLoop();
    ASSERT_TRUE(shown().blinking);
    editor->setAlpha(0);  // the keyboard hides the editor; it keeps blinking
    loop.advance(0.4);
    EXPECT_TRUE(editor->cursorBlinkState());

    editor->addCharacterWithCharacter("a");  // leaves a scroll check pending
    editor->removeFromSuperview();
    editor.reset();
    // Stopped when the editor goes, not at its next tick: neither the blink nor the scroll
    // check is left on the run loop.
    EXPECT_FALSE(loop.nextWorkNanoseconds().has_value());
    loop.advance(1.0);  // no tick and no scroll check reaches it
}

TEST_F(CharacterEditorViewTest, TheSpaceButtonNeedsThreeHundredTwentyPoints) {
    struct Case {
        CGFloat width;
        bool spaceShown;
    };
    const Case cases[] = {{319.5, false}, {320.0, true}, {300.0, false}, {768.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        editor->setFrame(CGRectMake(0, 0, c.width, 44));
        editor->layoutIfNeeded();
        NSRunLoop::mainRunLoop().advance(0.3);
        EXPECT_EQ(editor->view()->frame(), editor->bounds());
        EXPECT_EQ(shown().spaceKeyWidth, c.spaceShown ? 50.0 : 0.0);
        EXPECT_EQ(key("spaceButton").alpha(), c.spaceShown ? 1.0 : 0.0);
        EXPECT_EQ(key("spaceButton").frame().size.width, c.spaceShown ? 50.0 : 0.0);
        // The paste button never shows and never takes width.
        EXPECT_EQ(shown().pasteKeyWidth, 0.0);
        EXPECT_EQ(key("pasteButton").alpha(), 0.0);
        EXPECT_EQ(key("pasteButton").frame().size.width, 0.0);
    }
}

TEST_F(CharacterEditorViewTest, ASpaceButtonWhoseTitleIsWiderGrowsToHoldIt) {
    // The English title keeps the usual width; a longer one (a translation's) is not cut.
    struct Case {
        const char* title;
        bool wider;
    };
    const Case cases[] = {{"space", false}, {"Leertaste, breiter als sonst", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        key("spaceButton").setTitleForState(c.title, UIControlStateNormal);
        editor->setFrame(CGRectMake(0, 0, 375, 44));
        editor->setNeedsLayout();
        editor->layoutIfNeeded();
        NSRunLoop::mainRunLoop().advance(0.3);
        const CGFloat width = shown().spaceKeyWidth;
        const CGFloat title = key("spaceButton").intrinsicContentSize().width -
                              UIButton::kContentPadding.left - UIButton::kContentPadding.right;
        if (c.wider) {
            EXPECT_GT(width, 50.0);
            EXPECT_GE(width, title);
        } else {
            EXPECT_EQ(width, 50.0);
        }
        EXPECT_EQ(key("spaceButton").frame().size.width, width);
    }
}

TEST_F(CharacterEditorViewTest, TheScrollCheckBringsTheCursorOntoTheNearerEdgeOfTheStrip) {
    // The cursor stands where the text before it ends: at the strip's start, inside it, past
    // its end, and back at the start of a text slid left. Each check shifts both labels by
    // what the rule says for the cursor and the strip as they are.
    struct Case {
        const char* what;
        std::string text;
        int leftArrows;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"short", "ab", 0},
        {"past the end", std::string(40, 'W'), 0},
        {"back at the start", std::string(40, 'W'), 40},
        {"emptied", "", 0},
    };
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->setWorkingString(c.text);
        editor->setCursorPosition(static_cast<std::int64_t>(c.text.size()));
        editor->updateUIElements();
        for (int i = 0; i < c.leftArrows; ++i) {
            key("leftArrowButton").sendActionsForControlEvents(UIControlEventTouchUpInside);
        }
        editor->layoutIfNeeded();
        const CharacterEditorQuery before = shown();
        const CGFloat shift =
            CharacterEditorScrollRule::shift(before.cursorFrame.origin.x, before.stripFrame)
                .value_or(0);
        editor->moveWorkingLabelIfNeeded();
        EXPECT_EQ(workingOffset(), before.workingTextSlide + shift);
        EXPECT_EQ(cursorOffset(), before.textBeforeCursorSlide + shift);
        loop.advance(0.3);
    }
}

TEST_F(CharacterEditorViewTest, TheTextSlidesOverATenthOfASecond) {
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.3);
    const CGFloat start = shown().workingTextFrame.origin.x;
    // A text too long for the strip: its check, a tenth of a second later, slides it left.
    editor->addCharacterWithCharacter(std::string(40, 'W'));
    editor->layoutIfNeeded();
    const CharacterEditorQuery before = shown();
    const CGFloat shift =
        CharacterEditorScrollRule::shift(before.cursorFrame.origin.x, before.stripFrame)
            .value_or(0);
    ASSERT_LT(shift, 0.0);
    loop.advance(0.1);
    EXPECT_EQ(shown().workingTextFrame.origin.x, start + shift);
    loop.advance(0.05);
    EXPECT_LT(shown().workingTextShownFrame.origin.x, start);
    EXPECT_GT(shown().workingTextShownFrame.origin.x, start + shift);
    loop.advance(0.06);
    EXPECT_EQ(shown().workingTextShownFrame.origin.x, start + shift);
}

TEST_F(CharacterEditorViewTest, LongTextSlidesLeftToKeepTheCursorInSightAndBackWhenEmptied) {
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.3);
    const CGRect strip = shown().stripFrame;
    ASSERT_GT(strip.size.width, 40.0);
    editor->addCharacterWithCharacter(std::string(40, 'W'));
    loop.advance(0.3);
    const CharacterEditorQuery slid = shown();
    const CGFloat cursorX = slid.cursorFrame.origin.x;
    EXPECT_LE(cursorX, CGRectGetMaxX(strip) + 1);
    EXPECT_GE(cursorX, CGRectGetMaxX(strip) - 1);
    EXPECT_LT(workingOffset(), 0.0);
    EXPECT_EQ(workingOffset(), cursorOffset());
    // The labels start together, and the cursor follows the text before it.
    EXPECT_EQ(slid.textBeforeCursorFrame.origin.x, slid.workingTextFrame.origin.x);
    EXPECT_EQ(cursorX, CGRectGetMaxX(slid.textBeforeCursorFrame));

    editor->setWorkingString("");
    editor->updateUIElements();
    loop.advance(0.3);
    EXPECT_NEAR(shown().workingTextFrame.origin.x, strip.origin.x, 1.0);
}

TEST_F(CharacterEditorViewTest, TheAppearanceRestylesAtOnce) {
    struct Case {
        bool dark;
        UIColorPtr tint;
        UIColorPtr background;
        const char* normal;
        const char* pressed;
    };
    const CGFloat third = 1.0 / 3.0;
    const Case cases[] = {
        {true, std::make_shared<UIColor>(1, 1, 1, 1), std::make_shared<UIColor>(0, 0, 0, 1),
         "ButtonBackDark", "ButtonBackSelectedDark"},
        {false, std::make_shared<UIColor>(0, 0, 0, 1),
         std::make_shared<UIColor>(third, third, third, 1), "ButtonBack", "ButtonBackSelected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dark);
        editor->setDarkModeEnable(c.dark);
        EXPECT_EQ(editor->darkModeEnable(), c.dark);
        EXPECT_EQ(*editor->view()->tintColor(), *c.tint);
        const CharacterEditorQuery query = shown();
        for (const UIColorPtr& painted :
             {editor->view()->backgroundColor(), query.coverColors[0], query.coverColors[1]}) {
            ASSERT_NE(painted, nullptr);
            EXPECT_EQ(*painted, *c.background);
        }
        const std::pair<const char*, std::string> buttons[] = {{"cancelButton", "Cancel"},
                                                               {"okButton", "Check"},
                                                               {"leftArrowButton", "ArrowLeft"},
                                                               {"rightArrowButton", "ArrowRight"}};
        for (const auto& [name, image] : buttons) {
            SCOPED_TRACE(image);
            const UIButton& button = key(name);
            EXPECT_EQ(button.imageForState(UIControlStateNormal)->name(), image);
            EXPECT_EQ(button.imageForState(UIControlStateNormal)->renderingMode(),
                      UIImageRenderingModeAlwaysTemplate);
            EXPECT_EQ(button.backgroundImageForState(UIControlStateNormal)->name(), c.normal);
            EXPECT_EQ(button.backgroundImageForState(UIControlStateHighlighted)->name(), c.pressed);
            EXPECT_EQ(button.backgroundImageForState(UIControlStateSelected)->name(), c.pressed);
        }
    }
    ASSERT_NE(shown().stripColor, nullptr);
    EXPECT_EQ(*shown().stripColor, UIColor(0, 0, 0, 0));
}

}  // namespace

TEST_F(CharacterEditorViewTest, APausedBlinkWakesNothingAndResumesInItsRhythm) {
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.4);  // the first tick shows the cursor
    ASSERT_TRUE(editor->cursorBlinkState());
    editor->setBlinkPaused(true);
    EXPECT_FALSE(shown().blinking);
    EXPECT_FALSE(loop.nextWorkNanoseconds().has_value())
        << "a paused blink leaves no work to wake for";
    // Three ticks' time: the phase is what they would have made it, and so is the cursor
    // once it is shown again.
    loop.advance(1.3);
    EXPECT_FALSE(editor->cursorBlinkState());
    editor->setBlinkPaused(false);
    EXPECT_FALSE(editor->cursorBlinkState());
    EXPECT_EQ(cursorAlpha(), 0.0);
    // The next tick comes at 2.0 s, in the rhythm that started with the editor.
    loop.advance(0.29);
    EXPECT_EQ(cursorAlpha(), 0.0);
    loop.advance(0.01);
    EXPECT_EQ(cursorAlpha(), 1.0);
    EXPECT_TRUE(editor->cursorBlinkState());
}
