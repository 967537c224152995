#include "vktyping/WaylandVirtualKeyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"
#include "vktyping/VirtualKeymapText.h"

namespace {

TEST(WaylandVirtualKeyboardTest, TellsWhyWithoutACompositor) {
    const ScopedEnvironment environment(
        {{"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}, {"WAYLAND_SOCKET", ""}});
    std::string whyNot;
    EXPECT_EQ(WaylandVirtualKeyboard::open(whyNot), nullptr);
    EXPECT_EQ(whyNot, "cannot connect to the Wayland compositor \"/nonexistent/wayland-9\"");
}

// On a compositor, the keyboard keeps the keymap it was given until the compositor gives it
// one of its own, as sway does at a reload of its configuration.
TEST(WaylandVirtualKeyboardTest, KnowsWhenTheCompositorReplacedItsKeymap) {
    HeadlessSway sway;
    if (!sway.isRunning()) {
        GTEST_SKIP() << "no Wayland compositor: " << sway.failure();
    }
    const ScopedEnvironment environment(sway.clientEnvironment());
    std::string whyNot;
    const std::unique_ptr<WaylandVirtualKeyboard> keyboard = WaylandVirtualKeyboard::open(whyNot);
    ASSERT_NE(keyboard, nullptr) << whyNot;
    // A keymap as the typer gives it.
    VirtualKeymapText maker;
    std::string error;
    const std::string keymap = maker.textOf({{14, 0xFF08}, {15, 'a'}}, error).value_or("");
    ASSERT_FALSE(keymap.empty()) << error;
    ASSERT_TRUE(keyboard->setKeymap(keymap));
    ASSERT_TRUE(keyboard->clearModifiers());
    ASSERT_TRUE(keyboard->sendKey(15));
    ASSERT_TRUE(keyboard->flush());
    EXPECT_TRUE(keyboard->keymapKept());
    ASSERT_TRUE(sway.message({"reload"}));
    EXPECT_FALSE(keyboard->keymapKept());
    ASSERT_TRUE(keyboard->setKeymap(keymap));
    EXPECT_TRUE(keyboard->keymapKept());
}

}  // namespace
