#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/KeyboardTestTextField.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/host/KeyboardViewController.h"
#include "platform/foundation/UnflushedFileOperations.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UIDevice.h"
#include "uikit/UILabel.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

// A keyboard brought up as the system brings it up, in a window of its own, typing into
// a text field, on a fresh store and the virtual clock.
class KeyboardTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSNotificationCenter::resetDefaultCenter();
        char pattern[] = "/tmp/glyphboard-keyboard-XXXXXX";
        folder_ = mkdtemp(pattern);
        NSUserDefaults::setStandardUserDefaultsPath(storePath(), storeOperations());
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        registerKeyboardClasses();
    }

    void TearDown() override {
        stop();
        UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
        // The standard store's writes land in the folder; they finish before it goes.
        NSUserDefaults::waitForPendingWrites();
        std::filesystem::remove_all(folder_);
    }

    std::string storePath() const { return folder_ + "/defaults.plist"; }
    // The store's saves skip the disk's flushes, which would take most of a test's time;
    // a test of what the disk keeps gives the system's own operations.
    virtual std::shared_ptr<FileOperations> storeOperations() const {
        return UnflushedFileOperations::shared();
    }
    NSUserDefaults& store() { return NSUserDefaults::standardUserDefaults(); }

    // Creates the host and shows the keyboard at the given size.
    void start(CGSize size = {375, 260}) {
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, size.width, size.height));
        window_->makeKeyAndVisible();
        host_ = std::make_shared<KeyboardViewController>(store());
        host_->setTextDocumentProxy(&field_);
        host_->view()->setFrame(window_->bounds());
        window_->addSubview(host_->view());
        appear();
        driver_ = std::make_unique<UITouchDriver>(*window_);
    }

    // Sends a key's action as a tap on it would, without a touch: for keys that a test may
    // find covered or out of reach.
    static void sendTap(UIButton* key) {
        ASSERT_NE(key, nullptr);
        key->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }

    void appear() {
        host_->viewWillAppear(false);
        keyboard()->viewWillAppear(false);
        NSRunLoop::mainRunLoop().advance(0);
        host_->viewDidAppear(false);
        keyboard()->viewDidAppear(false);
    }

    // The keyboard goes away and a new host starts on the same store.
    void restart() {
        keyboard()->viewWillDisappear(false);
        stop();
        NSUserDefaults::setStandardUserDefaultsPath(storePath(), storeOperations());
        start();
    }

    void stop() {
        driver_.reset();
        if (host_ && host_->view()) {
            host_->view()->removeFromSuperview();
        }
        host_.reset();
        window_.reset();
    }

    MyKeyboardViewController* keyboard() const { return host_->keyboard().get(); }
    UICollectionView& grid() const { return *keyboard()->characterCollectionView(); }
    void wait(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }
    // The favourites key pressed, and its mode's change of keys done.
    void showFavorites() {
        sendTap(keyboard()->chrome().favoritesKey());
        wait(0.3);
    }
    // The favourites shown, then their editing mode.
    void editFavorites() {
        showFavorites();
        sendTap(keyboard()->chrome().favoriteEditKey());
        wait(0);
    }

    // The visible keys in index-path order, with their texts, as the keyboard tells them.
    std::vector<std::pair<NSIndexPath, std::string>> visibleKeys() const {
        std::vector<std::pair<NSIndexPath, std::string>> keys;
        for (const KeyboardKey& key : keyboard()->keyQuery().visibleKeys()) {
            keys.emplace_back(key.indexPath, key.text);
        }
        return keys;
    }

    // The label that a key's cell draws its text with.
    static UILabel* labelOfKey(const std::shared_ptr<UICollectionViewCell>& cell) {
        const auto* key = dynamic_cast<const QelCollectionViewCell*>(cell.get());
        return key ? key->characterLabel() : nullptr;
    }

    // The centre of a visible key in the window.
    std::optional<CGPoint> centreOfKey(const std::string& text, int nth = 1) const {
        for (const auto& [path, keyText] : visibleKeys()) {
            if (keyText == text && --nth == 0) {
                auto cell = grid().cellForItemAtIndexPath(path);
                const CGRect b = cell->bounds();
                return cell->convertPointToView({CGRectGetMidX(b), CGRectGetMidY(b)}, nullptr);
            }
        }
        return std::nullopt;
    }

    CGPoint centreOf(const UIView& view) const {
        const CGRect b = view.bounds();
        return view.convertPointToView({CGRectGetMidX(b), CGRectGetMidY(b)}, nullptr);
    }

    void tapAt(CGPoint point) {
        driver_->down(point);
        driver_->wait(0.05);
        driver_->up();
    }

    // Holds the key long enough for a long press.
    bool holdKey(const std::string& text) {
        const auto centre = centreOfKey(text);
        if (!centre) {
            return false;
        }
        driver_->down(*centre);
        driver_->wait(0.6);
        driver_->up();
        return true;
    }

    bool tapKey(const std::string& text, int nth = 1) {
        const auto centre = centreOfKey(text, nth);
        if (!centre) {
            return false;
        }
        tapAt(*centre);
        return true;
    }

    std::string folder_;
    KeyboardTestTextField field_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<KeyboardViewController> host_;
    std::unique_ptr<UITouchDriver> driver_;
};
