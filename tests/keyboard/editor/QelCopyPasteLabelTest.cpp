/*
 * Tests a label that, when tapped, becomes first responder and shows the shared edit menu with
 * only Copy and Paste, and whose commands write the label's text to the log without changing the
 * pasteboard. The fixture puts the label in a key window, sends every NSLog line into a vector and
 * puts a known string on the general pasteboard. Touches go through a simulated finger on the
 * window, so each tap passes through hit-testing and the label's own recogniser. The menu
 * controller and pasteboard are process-wide, so TearDown hides the menu, resigns the label and
 * clears the pasteboard before the next test.
 */
#include "keyboard/editor/QelCopyPasteLabel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSLog.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "uikit/UIMenuController.h"
#include "uikit/UINib.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

using Strings = std::vector<std::string>;

// A label in a window, with the log captured and something on the pasteboard.
class QelCopyPasteLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting the main run loop first drops timers and animations a previous test left
        // behind.
        NSRunLoop::resetMainRunLoop();
        menu.setMenuVisible(false);
        window->makeKeyAndVisible();
        window->addSubview(label);
        // The log expectations in the command test quote this exact text, so changing it means
        // changing them too.
        label->setText("\u2605");
        // A known value here lets the command test prove that neither Copy nor Paste writes to the
        // pasteboard.
        UIPasteboard::generalPasteboard().setString("former");
        // The lambda captures this, so the previous sink saved here must be put back in TearDown
        // before the fixture goes.
        previousSink_ = NSLogSetSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        NSLogSetSink(previousSink_);
        menu.setMenuVisible(false);
        label->resignFirstResponder();
        // An empty optional clears the shared pasteboard, so no string carries into the next test.
        UIPasteboard::generalPasteboard().setString(std::nullopt);
    }

    // Converting to a nil view gives window coordinates, which is what the finger taps in; the
    // label at (100, 200, 80, 30) in a window at the origin gives (140, 215).
    CGPoint centreOf(const UIView& view) const {
        const CGRect frame = view.convertRectToView(view.bounds(), nullptr);
        return {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    }
    // Finds a menu item by scanning the menu view's UILabel subviews for the exact title; returns
    // nullptr when none matches, which the caller asserts against.
    const UIView* menuItem(const std::string& title) const {
        for (const auto& subview : menu.menuView()->subviews()) {
            if (auto* item = dynamic_cast<UILabel*>(subview.get()); item && item->text() == title) {
                return item;
            }
        }
        return nullptr;
    }

    // A reference to the shared controller, so its visibility outlives the fixture and has to be
    // reset at both ends.
    UIMenuController& menu = UIMenuController::sharedMenuController();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<QelCopyPasteLabel> label =
        std::make_shared<QelCopyPasteLabel>(CGRectMake(100, 200, 80, 30));
    // Members start in declaration order, so window already exists when the finger binds to it.
    UITouchDriver finger{*window};
    Strings logged;

private:
    NSLogSink previousSink_;
};

// Merely showing the menu must log nothing; only choosing a command does.
TEST_F(QelCopyPasteLabelTest, ATapShowsTheEditMenuWithCopyAndPasteOnly) {
    EXPECT_FALSE(menu.isMenuVisible());
    finger.tap(centreOf(*label));
    EXPECT_TRUE(label->isFirstResponder());
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(menu.menuItems(), (Strings{"Copy", "Paste"}));
    // The menu points at the label's frame, in its superview's coordinates.
    EXPECT_EQ(menu.targetRect(), label->frame());
    EXPECT_EQ(menu.menuView()->window(), window.get());
    EXPECT_TRUE(logged.empty());
}

TEST_F(QelCopyPasteLabelTest, EachCommandLogsTheLabelsTextAndLeavesThePasteboardAlone) {
    struct Case {
        const char* title;
        std::string line;
    };
    const Case cases[] = {
        {"Copy", "Copy handler, label: \u201C\u2605\u201D."},
        {"Paste", "Paste handler, label: \u201C\u2605\u201D."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logged.clear();
        finger.tap(centreOf(*label));
        NSRunLoop::mainRunLoop().advance(0.2);  // the menu has faded in
        ASSERT_TRUE(menu.isMenuVisible());
        const UIView* item = menuItem(c.title);
        ASSERT_NE(item, nullptr);
        // Choosing an item both dismisses the menu and runs the command, which the next two checks
        // confirm.
        finger.tap(centreOf(*item));
        EXPECT_FALSE(menu.isMenuVisible());
        ASSERT_EQ(logged.size(), 1u);
        // The log line starts with the time and the program; the message ends it.
        const std::string& line = logged.front();
        // Guards the substr below: with a shorter line, the unsigned start position would wrap
        // round and substr would throw. Sizes are in UTF-8 bytes, so the multibyte characters in
        // the expected text count several each.
        ASSERT_GE(line.size(), c.line.size() + 1);
        // Comparing with a leading space also checks that the message is set off from the time and
        // program prefix.
        EXPECT_EQ(line.substr(line.size() - c.line.size() - 1), " " + c.line);
        EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "former");
        EXPECT_EQ(label->text(), "\u2605");
    }
}

// Only the exact selectors copy: and paste: are accepted; the same word without its colon and the
// empty string are refused, and a refused action performs nothing and logs nothing.
TEST_F(QelCopyPasteLabelTest, RefusesEveryActionButCopyAndPaste) {
    struct Case {
        const char* action;
        bool accepted;
    };
    const Case cases[] = {
        {"copy:", true},       {"paste:", true},   {"cut:", false}, {"select:", false},
        {"selectAll:", false}, {"delete:", false}, {"copy", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(label->canPerformActionWithSender(c.action, nullptr), c.accepted);
    }
    EXPECT_TRUE(label->canBecomeFirstResponder());
    EXPECT_FALSE(label->performEditingAction("cut:", nullptr));
    EXPECT_TRUE(logged.empty());
}

// Writes a one-object plist nib to a fresh temporary folder and checks that the nib-made label is
// set up like one made in code. The folder is removed before instantiation, so the test relies on
// the nib having read the file when it was created.
TEST_F(QelCopyPasteLabelTest, ANibMadeLabelTakesTapsWithOneRecogniser) {
    registerKeyboardClasses();
    std::string folder = std::filesystem::temp_directory_path() / "glyphboard-label-XXXXXX";
    // mkdtemp rewrites the trailing Xs in place, which is why the string's writable buffer is
    // passed.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/Label.nib";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>objects</key>
    <array>
        <dict>
            <key>id</key><string>label</string>
            <key>class</key><string>QelCopyPasteLabel</string>
            <key>text</key><string>nib</string>
            <key>frame</key>
            <array><integer>0</integer><integer>0</integer><integer>80</integer><integer>30</integer></array>
        </dict>
    </array>
</dict>
</plist>
)";
    const auto nib = UINib::nibWithContentsOfFile(path);
    std::filesystem::remove_all(folder);
    ASSERT_NE(nib, nullptr);
    const auto objects = nib->instantiateWithOwnerOptions(nullptr, {});
    ASSERT_EQ(objects.size(), 1u);
    const auto fromNib = std::dynamic_pointer_cast<QelCopyPasteLabel>(objects.front());
    ASSERT_NE(fromNib, nullptr);
    EXPECT_EQ(fromNib->text(), "nib");

    // Both ways of making the label must leave interaction on and exactly one recogniser, and that
    // one a tap recogniser.
    for (const QelCopyPasteLabel* made : {fromNib.get(), label.get()}) {
        EXPECT_TRUE(made->isUserInteractionEnabled());
        ASSERT_EQ(made->gestureRecognizers().size(), 1u);
        EXPECT_NE(dynamic_cast<UITapGestureRecognizer*>(made->gestureRecognizers()[0].get()),
                  nullptr);
    }
}

}  // namespace
