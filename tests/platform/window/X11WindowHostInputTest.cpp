#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/X11TestEvents.h"
#include "platform/window/XvfbServer.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"
#include "window/X11WindowHost.h"
#include "window/X11WindowHostProbe.h"

namespace {

using EditingKey = TextEditingKey;

// The keysym of U+2192, as keysyms name the characters beyond the old tables.
constexpr unsigned long kRightwardsArrow = 0x1002192;
using Events = X11TestEvents;

// A 100 x 100 window that is a list 400 points long, on an X server of the test's own
// whose keymap the test changes, and which takes the keys the test gives it.
class X11WindowHostInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.emplace();
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server for the window: " << server_->failure();
        }
        setenv("DISPLAY", server_->display().c_str(), 1);
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
        list_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
        list_->setContentSize(CGSizeMake(100, 400));
        window_->addSubview(list_);
        host_ = std::make_unique<X11WindowHost>(window_, X11WindowHost::Options{});
        x_.emplace(server_->display());
    }

    void TearDown() override {
        host_.reset();
        window_.reset();
        x_.reset();
        NSRunLoop::resetMainRunLoop();
        unsetenv("DISPLAY");
        server_.reset();
    }

    void push(const std::vector<Events::Bytes>& events) {
        for (const Events::Bytes& event : events) {
            X11WindowHostProbe(*host_).deliverEvent(event);
        }
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    }

    // The keycode of a keysym: one the test added, or the keymap's own.
    unsigned keycode(unsigned long keysym) const {
        const auto added = added_.find(keysym);
        return added != added_.end() ? added->second : x_->keycodeOf(keysym);
    }
    // A key pressed, held (repeat presses without releases) or let go.
    Events::Bytes press(unsigned long keysym, std::uint16_t modifiers = 0) const {
        return Events::key(true, keycode(keysym), modifiers);
    }
    Events::Bytes release(unsigned long keysym) const {
        return Events::keyRelease(keycode(keysym));
    }

    // Puts keysyms on keycodes of their own, as a layout that has them would.
    void addKeysyms(const std::vector<unsigned long>& keysyms) {
        const std::vector<unsigned> spare = x_->keycodesWithoutKeysyms();
        ASSERT_GE(spare.size(), keysyms.size());
        for (std::size_t i = 0; i < keysyms.size(); ++i) {
            x_->setKeysym(spare[i], keysyms[i]);
            added_[keysyms[i]] = spare[i];
        }
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    }

    std::optional<XvfbServer> server_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIScrollView> list_;
    std::unique_ptr<X11WindowHost> host_;
    std::optional<X11TestDisplay> x_;
    std::map<unsigned long, unsigned> added_;
};

TEST_F(X11WindowHostInputTest, TheWheelScrollsWhatIsUnderThePointer) {
    // Each click of the wheel is a press and a release of its button.
    push({Events::button(true, 5, 50, 50), Events::button(false, 5, 50, 50)});
    EXPECT_EQ(list_->contentOffset().y, 40);
    push({Events::button(true, 5, 50, 50), Events::button(false, 5, 50, 50),
          Events::button(true, 5, 50, 50), Events::button(false, 5, 50, 50)});
    EXPECT_EQ(list_->contentOffset().y, 120);
    push({Events::button(true, 4, 50, 50), Events::button(false, 4, 50, 50)});
    EXPECT_EQ(list_->contentOffset().y, 80);
}

TEST_F(X11WindowHostInputTest, TypedTextAndEditingKeysGoToTheirHandlers) {
    addKeysyms({XK_eacute, kRightwardsArrow});
    std::string typed;
    std::vector<EditingKey> edits;
    host_->setInput({.text = [&typed](const std::string& text) { typed += text; },
                     .editingKey = [&edits](EditingKey key) { edits.push_back(key); }});
    int shortcuts = 0;
    host_->addShortcut("ctrl+backspace", [&shortcuts] { ++shortcuts; });
    push({press(XK_eacute),
          release(XK_eacute),
          press(kRightwardsArrow),
          release(kRightwardsArrow),
          press(XK_BackSpace),
          press(XK_BackSpace),
          release(XK_BackSpace),
          press(XK_Left, XCB_MOD_MASK_SHIFT),
          release(XK_Left),
          press(XK_Right),
          release(XK_Right),
          press(XK_Home),
          release(XK_Home),
          press(XK_End),
          release(XK_End),
          press(XK_Up),
          release(XK_Up),
          press(XK_Down),
          press(XK_Down),
          release(XK_Down),
          press(XK_Prior),
          release(XK_Prior),
          press(XK_Next),
          release(XK_Next),
          press(XK_BackSpace, XCB_MOD_MASK_CONTROL),
          release(XK_BackSpace)});
    EXPECT_EQ(typed, "\u00E9\u2192");
    // A held key repeats; with Ctrl it is a shortcut, not an edit.
    EXPECT_EQ(edits,
              (std::vector<EditingKey>{
                  EditingKey::Backspace, EditingKey::Backspace, EditingKey::Left, EditingKey::Right,
                  EditingKey::Home, EditingKey::End, EditingKey::Up, EditingKey::Down,
                  EditingKey::Down, EditingKey::PageUp, EditingKey::PageDown}));
    EXPECT_EQ(shortcuts, 1);
}

// Another program (a layout switcher, say) changes the keymap while the window runs: the
// keys type what the keymap says now.
TEST_F(X11WindowHostInputTest, AKeymapChangedMeanwhileIsReadAgain) {
    std::string typed;
    host_->setInput({.text = [&typed](const std::string& text) { typed += text; }});
    push({press(XK_a), release(XK_a)});
    addKeysyms({XK_eacute});
    push({press(XK_eacute), release(XK_eacute)});
    EXPECT_EQ(typed, "a\u00E9");
}

// Dead keys and the compose key type through the locale's compose table.
TEST_F(X11WindowHostInputTest, ADeadKeyComposesWithTheNextKey) {
    setenv("LC_ALL", "C.UTF-8", 1);
    addKeysyms({XK_dead_acute});
    std::string typed;
    host_->setInput({.text = [&typed](const std::string& text) { typed += text; }});
    push({press(XK_dead_acute), release(XK_dead_acute), press(XK_e), release(XK_e), press(XK_a),
          release(XK_a)});
    unsetenv("LC_ALL");
    EXPECT_EQ(typed, "\u00E9a");
}

}  // namespace
