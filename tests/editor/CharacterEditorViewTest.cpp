/*
 * Drives a CharacterEditor placed in a window on a manually advanced run loop, and checks its
 * view. The tests cover the cursor blink timer and its pause, the space and paste buttons that
 * depend on the editor's width, the scroll check that slides the text labels to keep the cursor
 * inside the visible strip, and the dark and light styling. Time passes only through
 * NSRunLoop::advance, so each test fixes exactly when timers and animations fire. The labels'
 * horizontal positions are read from their leading layout constraints.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/CharacterEditor.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSTimer.h"
#include "keyboard/KeyboardClasses.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

namespace {

// The editor's view: blinking, the width-dependent buttons, the sliding text and the
// appearance.
class CharacterEditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting first means the editor's blink timer is scheduled from time zero of a fresh
        // loop, and the blink tests count their ticks from there.
        NSRunLoop::resetMainRunLoop();
        // Points the bundle at the source resource folder so that named images, such as the button
        // backgrounds, can be found.
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        // At 375 points the editor is above the 320-point threshold, so the space button starts
        // out shown.
        editor = CharacterEditor::initWithFrame(CGRectMake(0, 0, 375, 44));
        ASSERT_NE(editor->view(), nullptr);
        window->makeKeyAndVisible();
        window->addSubview(editor);
    }

    // The working and cursor labels are placed by these two constants, so a slide of the text
    // shows as the same change in both.
    CGFloat workingOffset() const {
        return editor->workingLabelLeadingLayoutConstraint()->constant();
    }
    CGFloat cursorOffset() const {
        return editor->cursorLabelLeadingLayoutConstraint()->constant();
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 800, 100));
    std::shared_ptr<CharacterEditor> editor;
};

TEST_F(CharacterEditorViewTest, TheCursorBlinksEveryFourTenthsOfASecondFromItsFirstTick) {
    auto& loop = NSRunLoop::mainRunLoop();
    UIImageView* cursor = editor->cursorImageView();
    ASSERT_NE(cursor, nullptr);
    cursor->setAlpha(0.5);  // what the cursor shows until the first tick
    // The first tick comes 0.4 s after the editor is made. At 0.39 s nothing has changed yet; at
    // 0.40 s the state turns on and the cursor is fully shown.
    loop.advance(0.39);
    EXPECT_EQ(cursor->alpha(), 0.5);
    EXPECT_FALSE(editor->cursorBlinkState());
    loop.advance(0.01);
    EXPECT_EQ(cursor->alpha(), 1.0);
    EXPECT_TRUE(editor->cursorBlinkState());
    // Edits do not restart the blink.
    editor->addCharacterWithCharacter("a");
    // After the edit at 0.4 s, the ticks still fall at 0.8 s (hidden) and 1.2 s (shown).
    loop.advance(0.4);
    EXPECT_EQ(cursor->alpha(), 0.0);
    loop.advance(0.4);
    EXPECT_EQ(cursor->alpha(), 1.0);
}

TEST_F(CharacterEditorViewTest, TheBlinkTimerRunsWhileHiddenAndStopsWithTheEditor) {
    // Held weakly so that the test's own reference does not keep the timer alive after the editor
    // is released.
    const std::weak_ptr<NSTimer> timer = editor->cursorBlinkTimer();
    ASSERT_TRUE(timer.lock() && timer.lock()->isValid());
    editor->setAlpha(0);  // the keyboard hides the editor; it keeps blinking
    NSRunLoop::mainRunLoop().advance(0.4);
    // The tick at 0.4 s ran even though the editor's alpha is zero.
    EXPECT_TRUE(editor->cursorBlinkState());

    editor->addCharacterWithCharacter("a");  // leaves a scroll check pending
    editor->removeFromSuperview();
    editor.reset();
    // Stopped when the editor goes, not at its next tick.
    auto alive = timer.lock();
    // Either the timer object is gone or it has been invalidated; both mean it will not tick
    // again.
    EXPECT_TRUE(!alive || !alive->isValid());
    alive.reset();
    NSRunLoop::mainRunLoop().advance(1.0);  // no tick and no scroll check reaches it
}

TEST_F(CharacterEditorViewTest, TheSpaceButtonNeedsThreeHundredTwentyPoints) {
    struct Case {
        CGFloat width;
        bool spaceShown;
    };
    // The threshold is inclusive: 320.0 shows the button at 50 points. 319.5 and 300 hide it, with
    // both its width constraint and its alpha at 0.
    const Case cases[] = {{319.5, false}, {320.0, true}, {300.0, false}, {768.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        editor->setFrame(CGRectMake(0, 0, c.width, 44));
        editor->layoutIfNeeded();
        // Layout is forced and then 0.3 s of run-loop work passes before any frame is read.
        NSRunLoop::mainRunLoop().advance(0.3);
        // The content view fills the editor at every width.
        EXPECT_EQ(editor->view()->frame(), editor->bounds());
        EXPECT_EQ(editor->spaceButtonWidthLayoutConstraint()->constant(),
                  c.spaceShown ? 50.0 : 0.0);
        EXPECT_EQ(editor->spaceButton()->alpha(), c.spaceShown ? 1.0 : 0.0);
        EXPECT_EQ(editor->spaceButton()->frame().size.width, c.spaceShown ? 50.0 : 0.0);
        // The paste button never shows and never takes width.
        EXPECT_EQ(editor->pasteButtonWidthLayoutConstraint()->constant(), 0.0);
        EXPECT_EQ(editor->pasteButton()->alpha(), 0.0);
        EXPECT_EQ(editor->pasteButton()->frame().size.width, 0.0);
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
        editor->spaceButton()->setTitleForState(c.title, UIControlStateNormal);
        editor->setFrame(CGRectMake(0, 0, 375, 44));
        editor->setNeedsLayout();
        editor->layoutIfNeeded();
        NSRunLoop::mainRunLoop().advance(0.3);
        const CGFloat width = editor->spaceButtonWidthLayoutConstraint()->constant();
        // The title's own width is the button's intrinsic width less its left and right content
        // padding. A wider title must get at least that much, while "space" keeps the standard 50
        // points.
        const CGFloat title = editor->spaceButton()->intrinsicContentSize().width -
                              UIButton::kContentPadding.left - UIButton::kContentPadding.right;
        if (c.wider) {
            EXPECT_GT(width, 50.0);
            EXPECT_GE(width, title);
        } else {
            EXPECT_EQ(width, 50.0);
        }
        // The laid-out frame follows the constraint in both cases.
        EXPECT_EQ(editor->spaceButton()->frame().size.width, width);
    }
}

TEST_F(CharacterEditorViewTest, TheScrollCheckBringsTheCursorOntoTheNearerEdgeOfTheStrip) {
    struct Case {
        CGFloat cursorX;
        CGRect strip;
        CGFloat shift;
    };
    // The strip runs from x = 20 to 300, and only the cursor's origin is compared with it. At 10
    // the cursor lies 10 to the left, so the text moves +10; at 312 it lies 12 past the right
    // edge, so the text moves -12. Positions on or between the edges move nothing. 19.9 is only
    // 0.1 short yet moves a whole point. A strip 0.5 wide moves nothing even with the cursor 15
    // points outside it.
    const Case cases[] = {
        {10, CGRectMake(20, 0, 280, 44), 10},  {312, CGRectMake(20, 0, 280, 44), -12},
        {20, CGRectMake(20, 0, 280, 44), 0},   {300, CGRectMake(20, 0, 280, 44), 0},
        {19.9, CGRectMake(20, 0, 280, 44), 1}, {150, CGRectMake(20, 0, 280, 44), 0},
        {5, CGRectMake(20.2, 0, 0.5, 44), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursorX);
        // Offsets are read again for each case because the shifts from earlier cases stay in
        // place.
        const CGFloat working = workingOffset();
        const CGFloat cursor = cursorOffset();
        UIImageView* image = editor->cursorImageView();
        image->setFrame(CGRectMake(c.cursorX, 8, 2, 28));
        editor->visibleSpaceView()->setFrame(c.strip);
        editor->moveWorkingLabelIfNeeded();
        EXPECT_EQ(workingOffset(), working + c.shift);
        EXPECT_EQ(cursorOffset(), cursor + c.shift);
    }
}

TEST_F(CharacterEditorViewTest, TheTextSlidesOverATenthOfASecond) {
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.3);
    UILabel* working = editor->workingCharacterLabel();
    const CGFloat start = working->frame().origin.x;
    editor->cursorImageView()->setFrame(CGRectMake(10, 8, 2, 28));
    editor->visibleSpaceView()->setFrame(CGRectMake(20, 0, 280, 44));
    editor->moveWorkingLabelIfNeeded();
    // The model frame takes its final place at once; only the presentation frame moves over time.
    EXPECT_EQ(working->frame().origin.x, start + 10);
    loop.advance(0.05);
    // Halfway through the 0.1 s slide, at 0.05 s, the shown position lies strictly between the
    // start and the end.
    EXPECT_GT(working->presentationFrame().origin.x, start);
    EXPECT_LT(working->presentationFrame().origin.x, start + 10);
    // 0.11 s after the check, the slide has finished.
    loop.advance(0.06);
    EXPECT_EQ(working->presentationFrame().origin.x, start + 10);
}

TEST_F(CharacterEditorViewTest, LongTextSlidesLeftToKeepTheCursorInSightAndBackWhenEmptied) {
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.3);
    const CGRect strip = editor->visibleSpaceView()->frame();
    ASSERT_GT(strip.size.width, 40.0);
    // Forty wide characters are more than the strip can hold, so the text has to slide left.
    editor->addCharacterWithCharacter(std::string(40, 'W'));
    loop.advance(0.3);
    const CGFloat cursorX = editor->cursorImageView()->frame().origin.x;
    // The cursor ends within one point of the strip's right edge, and both labels have moved by
    // the same negative offset.
    EXPECT_LE(cursorX, CGRectGetMaxX(strip) + 1);
    EXPECT_GE(cursorX, CGRectGetMaxX(strip) - 1);
    EXPECT_LT(workingOffset(), 0.0);
    EXPECT_EQ(workingOffset(), cursorOffset());
    // The labels start together, and the cursor follows the text before it.
    EXPECT_EQ(editor->cursorCharacterLabel()->frame().origin.x,
              editor->workingCharacterLabel()->frame().origin.x);
    EXPECT_EQ(cursorX, CGRectGetMaxX(editor->cursorCharacterLabel()->frame()));

    editor->setWorkingString("");
    editor->updateUIElements();
    loop.advance(0.3);
    // Once emptied, the working label returns to the strip's left edge, within one point.
    EXPECT_NEAR(editor->workingCharacterLabel()->frame().origin.x, strip.origin.x, 1.0);
}

TEST_F(CharacterEditorViewTest, TheAppearanceRestylesAtOnce) {
    struct Case {
        bool dark;
        UIColorPtr tint;
        UIColorPtr background;
        const char* normal;
        const char* pressed;
    };
    // In light mode the background is a grey with each colour component at one third.
    const CGFloat third = 1.0 / 3.0;
    const Case cases[] = {
        {true, std::make_shared<UIColor>(1, 1, 1, 1), std::make_shared<UIColor>(0, 0, 0, 1),
         "ButtonBackDark", "ButtonBackSelectedDark"},
        {false, std::make_shared<UIColor>(0, 0, 0, 1),
         std::make_shared<UIColor>(third, third, third, 1), "ButtonBack", "ButtonBackSelected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dark);
        // Setting the mode restyles everything immediately; no run-loop time passes before the
        // checks.
        editor->setDarkModeEnable(c.dark);
        EXPECT_EQ(editor->darkModeEnable(), c.dark);
        EXPECT_EQ(*editor->view()->tintColor(), *c.tint);
        for (UIView* painted :
             {editor->view().get(), editor->leftCoverView(), editor->rightCoverView()}) {
            EXPECT_EQ(*painted->backgroundColor(), *c.background);
        }
        const std::pair<UIButton*, std::string> buttons[] = {
            {editor->cancelButton(), "Cancel"},
            {editor->okButton(), "Check"},
            {editor->leftArrowButton(), "ArrowLeft"},
            {editor->rightArrowButton(), "ArrowRight"}};
        for (const auto& [button, image] : buttons) {
            SCOPED_TRACE(image);
            // Each of the four buttons carries a template image, so the view's tint colours it.
            // The highlighted and selected states share the pressed background image.
            EXPECT_EQ(button->imageForState(UIControlStateNormal)->name(), image);
            EXPECT_EQ(button->imageForState(UIControlStateNormal)->renderingMode(),
                      UIImageRenderingModeAlwaysTemplate);
            EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal)->name(), c.normal);
            EXPECT_EQ(button->backgroundImageForState(UIControlStateHighlighted)->name(),
                      c.pressed);
            EXPECT_EQ(button->backgroundImageForState(UIControlStateSelected)->name(), c.pressed);
        }
    }
    // The visible strip stays transparent whichever mode was set last.
    EXPECT_EQ(*editor->visibleSpaceView()->backgroundColor(), UIColor(0, 0, 0, 0));
}

}  // namespace

TEST_F(CharacterEditorViewTest, APausedBlinkWakesNothingAndResumesInItsRhythm) {
    auto& loop = NSRunLoop::mainRunLoop();
    UIImageView* cursor = editor->cursorImageView();
    ASSERT_NE(cursor, nullptr);
    loop.advance(0.4);  // the first tick shows the cursor
    ASSERT_TRUE(editor->cursorBlinkState());
    // Pausing invalidates the timer and leaves nothing scheduled, so the loop has no time to wake
    // for.
    editor->setBlinkPaused(true);
    EXPECT_FALSE(editor->cursorBlinkTimer()->isValid());
    EXPECT_FALSE(loop.nextWorkNanoseconds().has_value())
        << "a paused blink leaves no work to wake for";
    // Three ticks' time: the phase is what they would have made it, and so is the cursor
    // once it is shown again.
    loop.advance(1.3);
    // At 1.7 s, the skipped ticks at 0.8, 1.2 and 1.6 s would have turned the state off, on and
    // off again, so it now reads off.
    EXPECT_FALSE(editor->cursorBlinkState());
    editor->setBlinkPaused(false);
    EXPECT_FALSE(editor->cursorBlinkState());
    // Resuming applies that phase at once, so the cursor stays hidden at alpha 0.
    EXPECT_EQ(cursor->alpha(), 0.0);
    // The next tick comes at 2.0 s, in the rhythm that started with the editor.
    loop.advance(0.29);
    // At 1.99 s the cursor is still hidden.
    EXPECT_EQ(cursor->alpha(), 0.0);
    loop.advance(0.01);
    EXPECT_EQ(cursor->alpha(), 1.0);
    EXPECT_TRUE(editor->cursorBlinkState());
}
