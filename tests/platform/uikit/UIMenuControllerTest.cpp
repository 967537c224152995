/*
 * Tests the shared edit menu. It offers only the commands the first responder accepts and shows
 * its items as labels in the window. A tapped item goes to the first responder with the menu as
 * sender and hides the menu, while a touch elsewhere hides it without a command. The menu sits
 * above or below its target and stays inside the window. The fixture builds a key window holding
 * one editable first responder that accepts copy and paste. It hides the menu before and after
 * each test because the controller is shared.
 */
#include "uikit/UIMenuController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UILabel.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

using Strings = std::vector<std::string>;

// A first responder that accepts a chosen set of commands and writes down those it runs.
class EditableView : public UIView {
public:
    using UIView::UIView;
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformActionWithSender(const std::string& action, NSObject*) const override {
        // Only actions in allowed are accepted. The menu relies on this both to choose its items
        // and to refuse commands.
        return allowed.contains(action);
    }
    bool performEditingAction(const std::string& action, NSObject* sender) override {
        performed.push_back(action);
        // Records whether the shared menu was the sender, which tells a menu command from a direct
        // call.
        sentByMenu = sender == &UIMenuController::sharedMenuController();
        return true;
    }
    std::set<std::string> allowed;
    Strings performed;
    bool sentByMenu = false;
};

class UIMenuControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a freshly reset main run loop.
        NSRunLoop::resetMainRunLoop();
        menu.setMenuVisible(false);
        window->makeKeyAndVisible();
        window->addSubview(editable);
        editable->becomeFirstResponder();
        // This is set after the view becomes first responder; cases may replace it.
        editable->allowed = {"copy:", "paste:"};
    }
    void TearDown() override {
        menu.setMenuVisible(false);
        editable->resignFirstResponder();
    }
    void showAt(CGRect target) {
        // The target rect is in the editable view's coordinates, and the menu converts it.
        menu.setTargetRectInView(target, editable.get());
        menu.setMenuVisibleAnimated(true, true);
    }
    // The middle of the item with the title, in the window.
    CGPoint itemCenter(const std::string& title) const {
        // Items are found by title among the menu view's UILabel subviews, and then converted to
        // window coordinates so that a touch can be sent there.
        for (const auto& subview : menu.menuView()->subviews()) {
            if (auto* label = dynamic_cast<UILabel*>(subview.get());
                label && label->text() == title) {
                const CGRect frame = label->convertRectToView(label->bounds(), nullptr);
                return {CGRectGetMidX(frame), CGRectGetMidY(frame)};
            }
        }
        // For a missing item it records a failure and returns the origin, so the test goes on.
        ADD_FAILURE() << "no item " << title;
        return {};
    }

    UIMenuController& menu = UIMenuController::sharedMenuController();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<EditableView> editable =
        std::make_shared<EditableView>(CGRectMake(0, 100, 320, 200));
    // The driver is given the window, so it has to be declared after the window member; members
    // are initialised in declaration order.
    UITouchDriver finger{*window};
};

}  // namespace

TEST_F(UIMenuControllerTest, OffersExactlyTheCommandsTheFirstResponderAccepts) {
    struct Case {
        std::set<std::string> allowed;
        Strings titles;
    };
    // The titles follow a fixed order, not the order of the set: Cut, Copy, Paste, Select, Select
    // All. An accepted undo: gets no item, and an empty set gives no items.
    const Case cases[] = {
        {{"copy:", "paste:"}, {"Copy", "Paste"}},
        {{"selectAll:", "cut:", "undo:"}, {"Cut", "Select All"}},
        {{"paste:", "select:", "copy:", "cut:", "selectAll:"},
         {"Cut", "Copy", "Paste", "Select", "Select All"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.titles.size() << " titles");
        editable->allowed = c.allowed;
        EXPECT_EQ(menu.menuItems(), c.titles);
        showAt(CGRectMake(100, 100, 50, 20));
        // With nothing to offer, asking to show the menu leaves it hidden.
        EXPECT_EQ(menu.isMenuVisible(), !c.titles.empty());
        if (menu.isMenuVisible()) {
            EXPECT_EQ(menu.menuView()->window(), window.get());
            for (const auto& title : c.titles) {
                // itemCenter fails the test for any title that has no label in the menu.
                itemCenter(title);
            }
        }
        menu.setMenuVisible(false);
    }
}

TEST_F(UIMenuControllerTest, TappedItemIsSentToTheFirstResponderAndHidesTheMenu) {
    showAt(CGRectMake(100, 100, 50, 20));
    ASSERT_TRUE(menu.isMenuVisible());
    finger.tap(itemCenter("Paste"));
    EXPECT_EQ(editable->performed, Strings{"paste:"});
    EXPECT_TRUE(editable->sentByMenu);
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(UIMenuControllerTest, TouchElsewhereHidesTheMenuWithoutACommand) {
    showAt(CGRectMake(100, 100, 50, 20));
    // The point 10, 470 is in the window, below the editable view and away from the menu.
    finger.tap({10, 470});
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_TRUE(editable->performed.empty());
}

TEST_F(UIMenuControllerTest, RefusedCommandIsNotSent) {
    showAt(CGRectMake(100, 100, 50, 20));
    // A command the responder refuses returns false and leaves the menu up; an accepted one
    // returns true and is run.
    EXPECT_FALSE(menu.performMenuItem("cut:"));
    EXPECT_TRUE(menu.isMenuVisible());
    EXPECT_TRUE(menu.performMenuItem("copy:"));
    EXPECT_EQ(editable->performed, Strings{"copy:"});
}

TEST_F(UIMenuControllerTest, SitsAboveTheTargetOrBelowWhenThereIsNoRoom) {
    struct Case {
        CGRect target;  // in the editable view, which starts 100 points down the window
        bool above;
    };
    // The first target is at window y 200, with room above. At -80 it lands at window y 20, too
    // near the top, so the menu goes below. At x 300 the menu must shift left to stay within 320.
    const Case cases[] = {
        {CGRectMake(100, 100, 50, 20), true},
        {CGRectMake(100, -80, 50, 20), false},
        // Near the right edge the menu stays inside the window.
        {CGRectMake(300, 100, 20, 20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.origin.x << ", " << c.target.origin.y);
        showAt(c.target);
        ASSERT_TRUE(menu.isMenuVisible());
        const CGRect frame = menu.menuView()->frame();
        const CGRect target = editable->convertRectToView(c.target, nullptr);
        if (c.above) {
            EXPECT_LE(CGRectGetMaxY(frame), CGRectGetMinY(target));
        } else {
            EXPECT_GE(CGRectGetMinY(frame), CGRectGetMaxY(target));
        }
        EXPECT_GE(CGRectGetMinX(frame), 0);
        // Every placement keeps the menu within the window's 320-point width.
        EXPECT_LE(CGRectGetMaxX(frame), 320);
        menu.setMenuVisible(false);
    }
}
