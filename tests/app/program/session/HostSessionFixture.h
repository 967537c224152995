/*
 * Base fixture that gives each test a HostSession on a fresh defaults file and run loop. SetUp
 * points the bundle at the resources, registers the keyboard classes, forces scale 1 and the phone
 * idiom, makes a temporary folder and calls startFresh. TearDown stops the session, restores the
 * scale and idiom, waits for pending writes and deletes the folder. Subclasses override startFresh
 * and stop to build a different session while keeping the same order: stop the old session, reset
 * the run loop, point the defaults at the folder, then build and start.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/program/session/SessionKeyboard.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "platform/foundation/UnflushedFileOperations.h"
#include "program/session/HostSession.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

// The program's host session on a fresh store and run loop, as a new run of the headless
// program has it, on a phone at scale 1.
class HostSessionFixture : public ::testing::Test {
protected:
    // The resource folder that the main bundle reads from.
    static inline const std::string kResources = GLYPHBOARD_SOURCE_RESOURCES;

    void SetUp() override {
        NSBundle::setMainBundleResourcePath(kResources);
        registerKeyboardClasses();
        // The screen is shared by every test, so its scale is saved here and restored in TearDown.
        previousScale_ = UIScreen::mainScreen().scale();
        UIScreen::mainScreen().setScale(1);
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the path of the
        // created folder; a null result fails the setup.
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        startFresh();
    }

    void TearDown() override {
        stop();
        UIScreen::mainScreen().setScale(previousScale_);
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        // folder_ stays empty when SetUp stopped before the folder was made, and then there is
        // nothing to remove.
        if (!folder_.empty()) {
            // Pending writes finish first, so that none of them recreates a file inside a folder
            // being removed.
            NSUserDefaults::waitForPendingWrites();
            std::filesystem::remove_all(folder_);
        }
    }

    // A new store, run loop and session.
    virtual void startFresh() {
        stop();
        // The last session's writes finish first, so that none lands in the fresh store.
        NSUserDefaults::waitForPendingWrites();
        // Removing the file keeps values from the last session out of the new store.
        std::filesystem::remove(folder_ + "/defaults.plist");
        NSRunLoop::resetMainRunLoop();
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist",
                                                    UnflushedFileOperations::shared());
        // A 375 by 260 window in the default appearance.
        session = std::make_shared<HostSession>(CGSizeMake(375, 260), UIKeyboardAppearanceDefault);
        session->window()->makeKeyAndVisible();
        session->start();
        // ASSERT_NE in a void function returns only from startFresh, which still marks the test as
        // failed.
        ASSERT_NE(sessionKeyboard(*session), nullptr);
        ASSERT_NE(sessionKeyboard(*session)->characterCollectionView(), nullptr);
    }

    virtual void stop() {
        // The fixture's reference to the session goes first, and then the run loop is cleared of
        // whatever was scheduled.
        session.reset();
        NSRunLoop::resetMainRunLoop();
    }

    std::shared_ptr<HostSession> session;
    std::string folder_;

private:
    // Holds 2 only until SetUp reads the real scale.
    CGFloat previousScale_ = 2;
};
