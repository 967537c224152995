/*
 * Checks HostSession through the fixture's session. It covers restarts that leave no timers or
 * observers behind, cycling and applying the keyboard appearance, the layout after a resize, and
 * what happens on the next input mode, both with and without a hide handler.
 */
#include "program/session/HostSession.h"

#include "app/program/session/HostSessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/program/session/SessionKeyboard.h"
#include "foundation/NSBundle.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/host/KeyboardViewController.h"
#include "program/session/HostFieldView.h"
#include "uikit/UIButton.h"
#include "uikit/UIWindow.h"

namespace {

class HostSessionTest : public HostSessionFixture {};

TEST_F(HostSessionTest, ARestartLeavesNothingBehindEvenWhileTheClockStands) {
    // The first restart stores the scroll position, which each later start goes back to.
    session->restart();
    // One second on the clock lets the first restart's work run out; what remains is the baseline.
    NSRunLoop::mainRunLoop().advance(1);
    const NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    const std::size_t settled = runLoop.scheduledWorkCount();
    // The second restart shows how much one start leaves scheduled.
    session->restart();
    // What one start leaves waiting on the clock: its timers and animations.
    const std::size_t work = runLoop.scheduledWorkCount();
    const std::size_t stages = runLoop.stageObserverCount();
    const std::size_t observers = NSNotificationCenter::defaultCenter().observerCount();
    // Twenty restarts without the clock moving must each cancel the last start's work, or the
    // counts would grow with every restart.
    for (int i = 0; i < 20; ++i) {
        session->restart();
    }
    EXPECT_EQ(runLoop.scheduledWorkCount(), work);
    EXPECT_EQ(runLoop.stageObserverCount(), stages);
    EXPECT_EQ(NSNotificationCenter::defaultCenter().observerCount(), observers);
    // A second later the last start's work has run out, and the count is back to the baseline.
    NSRunLoop::mainRunLoop().advance(1);
    EXPECT_EQ(runLoop.scheduledWorkCount(), settled);
}

TEST_F(HostSessionTest, CyclingTheAppearanceShowsTheKeyboardAgainInIt) {
    const struct {
        UIKeyboardAppearance appearance;
        bool dark;
    } steps[] = {
        {UIKeyboardAppearanceLight, false},
        {UIKeyboardAppearanceDark, true},
        {UIKeyboardAppearanceDefault, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.appearance);
        // Only the dark step turns darkModeEnable on.
        session->cycleAppearance();
        EXPECT_EQ(session->field().keyboardAppearance(), step.appearance);
        EXPECT_EQ(sessionKeyboard(*session)->darkModeEnable(), step.dark);
    }
}

TEST_F(HostSessionTest, TheAppearanceIsReadOnlyAsTheKeyboardAppears) {
    // setAppearance alone leaves the keyboard as it was until appear reads the appearance.
    session->setAppearance(UIKeyboardAppearanceDark);
    EXPECT_FALSE(sessionKeyboard(*session)->darkModeEnable());
    session->appear();
    EXPECT_TRUE(sessionKeyboard(*session)->darkModeEnable());
}

TEST_F(HostSessionTest, AResizedWindowKeepsTheFieldsHeightAndGivesTheKeyboardTheRest) {
    const struct {
        CGSize window;
        CGSize keyboard;
    } cases[] = {
        {{500, 400}, {500, 400 - HostFieldView::kHeight}},
        {{320, 300}, {320, 300 - HostFieldView::kHeight}},
    };
    // The keyboard's height is the window's height minus kHeight; for the 500 by 400 window it is
    // 400 - kHeight.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width);
        session->window()->setFrame(CGRectMake(0, 0, c.window.width, c.window.height));
        // setFrame alone lays nothing out again; windowDidResize does.
        session->windowDidResize(c.window);
        EXPECT_EQ(session->fieldView()->frame().size.height, HostFieldView::kHeight);
        EXPECT_EQ(session->keyboardSize().width, c.keyboard.width);
        EXPECT_EQ(session->keyboardSize().height, c.keyboard.height);
        const CGRect keyboard = session->keyboardView()->frame();
        EXPECT_EQ(keyboard.size.width, c.keyboard.width);
        EXPECT_EQ(keyboard.size.height, c.keyboard.height);
        // The keyboard starts just below the field.
        EXPECT_EQ(session->keyboardOrigin().y, HostFieldView::kHeight);
    }
}

TEST_F(HostSessionTest, TheNextInputModeHidesTheKeyboardUntilTheBarsGlobeBringsItBack) {
    // With no hide handler, the next input mode hides the keyboard's view, and the globe button on
    // the bar shows it again.
    session->controller()->advanceToNextInputMode();
    EXPECT_FALSE(session->showsKeyboard());
    EXPECT_TRUE(session->controller()->view()->isHidden());
    session->nextKeyboardGlobeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(session->showsKeyboard());
    EXPECT_FALSE(session->controller()->view()->isHidden());
}

TEST_F(HostSessionTest, OnTheDesktopTheNextInputModeHidesTheWindowAndKeepsTheKeyboard) {
    int hidden = 0;
    // With a hide handler set, the handler runs once and the keyboard stays shown.
    session->setHideHandler([&hidden] { ++hidden; });
    session->controller()->advanceToNextInputMode();
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(session->showsKeyboard());
    EXPECT_FALSE(session->controller()->view()->isHidden());
}

}  // namespace
