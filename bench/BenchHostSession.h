#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/host/KeyboardViewController.h"
#include "program/session/HostSession.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

// The program's host session as a new run of it has it: a fresh store in a folder of its
// own, a fresh run loop on the virtual clock, a phone keyboard of 375 x 260 points below the
// field, at a scale of pixels per point, with two seconds passed since it started. ready() is
// false, and reason() says why, when the keyboard could not be made.
class BenchHostSession {
public:
    explicit BenchHostSession(CGFloat scale) : previousScale_(UIScreen::mainScreen().scale()) {
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        UIScreen::mainScreen().setScale(scale);
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            reason_ = "no temporary folder for the store";
            return;
        }
        folder_ = pattern;
        NSRunLoop::resetMainRunLoop();
        NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
        session_ = std::make_shared<HostSession>(CGSizeMake(375, 260), UIKeyboardAppearanceDefault);
        session_->window()->makeKeyAndVisible();
        session_->start();
        if (!session_->keyboardQuery() || !session_->keyboardQuery()->isLoaded()) {
            reason_ = "the keyboard could not be loaded from " GLYPHBOARD_SOURCE_RESOURCES;
            return;
        }
        // The clock stands still unless it is advanced: the start's timers and animations
        // run to their end first, as they have long before anyone drags or taps, so that no
        // animation left hanging makes every measured frame draw.
        NSRunLoop::mainRunLoop().advance(kSettleSeconds);
    }

    ~BenchHostSession() {
        session_.reset();
        NSRunLoop::resetMainRunLoop();
        UIScreen::mainScreen().setScale(previousScale_);
        if (!folder_.empty()) {
            // The store's writes land in the folder; they finish before it goes.
            NSUserDefaults::waitForPendingWrites();
            std::error_code error;
            std::filesystem::remove_all(folder_, error);
        }
    }

    BenchHostSession(const BenchHostSession&) = delete;
    BenchHostSession& operator=(const BenchHostSession&) = delete;

    bool ready() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    HostSession& session() { return *session_; }
    UIWindow& window() { return *session_->window(); }
    MyKeyboardViewController& keyboard() { return *session_->controller()->keyboard(); }

private:
    static constexpr double kSettleSeconds = 2;

    CGFloat previousScale_;
    std::string folder_;
    std::string reason_;
    std::shared_ptr<HostSession> session_;
};
