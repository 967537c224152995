/*
 * Tests a HostSession of 375 by 260 that runs over a fresh run loop, with a defaults file in a
 * temporary folder. The tests cover how the appearance reaches the keyboard, how a resize splits
 * the window between the field and the keyboard, and how the next input mode hides the keyboard
 * until the globe button shows it.
 */
#include "program/HostSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "host/KeyboardViewController.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostFieldView.h"
#include "uikit/UIButton.h"
#include "uikit/UIWindow.h"

namespace {

const std::string kResources = GLYPHBOARD_SOURCE_RESOURCES;

class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string nib = kResources + "/nibs/MyKeyboardViewController.nib";
        // Without the nib the keyboard cannot be built, so the test is skipped rather than failed.
        if (!std::filesystem::exists(nib)) {
            GTEST_SKIP() << "the keyboard's view hierarchy is not there yet: " << nib;
        }
        NSBundle::setMainBundleResourcePath(kResources);
        registerKeyboardClasses();
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The run loop and the defaults path are reset before the session is made, so no work or
        // stored state from an earlier test reaches it.
        NSRunLoop::resetMainRunLoop();
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
        session = std::make_shared<HostSession>(CGSizeMake(375, 260), UIKeyboardAppearanceDefault);
        session->window()->makeKeyAndVisible();
        session->start();
        ASSERT_NE(session->keyboard(), nullptr);
    }

    void TearDown() override {
        // The session is dropped first, while the run loop and folder it was set up with still
        // exist.
        session.reset();
        NSRunLoop::resetMainRunLoop();
        // folder_ stays empty when SetUp skipped or mkdtemp failed, and then nothing is removed.
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    std::shared_ptr<HostSession> session;
    std::string folder_;
};

// Each call moves one step on from Default: Light, Dark, then Default again. Only Dark turns on
// the keyboard's dark mode.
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
        session->cycleAppearance();
        EXPECT_EQ(session->field().keyboardAppearance(), step.appearance);
        EXPECT_EQ(session->keyboard()->darkModeEnable(), step.dark);
    }
}

// setAppearance alone leaves dark mode off; the keyboard picks up the change only when appear()
// runs.
TEST_F(HostSessionTest, TheAppearanceIsReadOnlyAsTheKeyboardAppears) {
    session->setAppearance(UIKeyboardAppearanceDark);
    EXPECT_FALSE(session->keyboard()->darkModeEnable());
    session->appear();
    EXPECT_TRUE(session->keyboard()->darkModeEnable());
}

// The field keeps HostFieldView::kHeight and the keyboard sits under it with the rest: a 500 by
// 400 window gives a keyboard 500 wide and 400 minus kHeight tall.
TEST_F(HostSessionTest, AResizedWindowKeepsTheFieldsHeightAndGivesTheKeyboardTheRest) {
    const struct {
        CGSize window;
        CGSize keyboard;
    } cases[] = {
        {{500, 400}, {500, 400 - HostFieldView::kHeight}},
        {{320, 300}, {320, 300 - HostFieldView::kHeight}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width);
        session->window()->setFrame(CGRectMake(0, 0, c.window.width, c.window.height));
        session->windowDidResize(c.window);
        EXPECT_EQ(session->fieldView()->frame().size.height, HostFieldView::kHeight);
        EXPECT_EQ(session->keyboardSize().width, c.keyboard.width);
        EXPECT_EQ(session->keyboardSize().height, c.keyboard.height);
        const CGRect keyboard = session->keyboardView()->frame();
        EXPECT_EQ(keyboard.size.width, c.keyboard.width);
        EXPECT_EQ(keyboard.size.height, c.keyboard.height);
        EXPECT_EQ(session->keyboardOrigin().y, HostFieldView::kHeight);
    }
}

// The globe button's touch-up-inside is what shows the hidden controller's view again.
TEST_F(HostSessionTest, TheNextInputModeHidesTheKeyboardUntilTheBarsGlobeBringsItBack) {
    session->controller()->advanceToNextInputMode();
    EXPECT_FALSE(session->showsKeyboard());
    EXPECT_TRUE(session->controller()->view()->isHidden());
    session->nextKeyboardGlobeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(session->showsKeyboard());
    EXPECT_FALSE(session->controller()->view()->isHidden());
}

}  // namespace
