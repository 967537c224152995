/*
 * Checks X11ShortcutTable, which parses shortcut strings such as ctrl+k into a key and a set of X
 * modifier bits. handleKey runs the matching action and returns whether one matched.
 */
#include "window/X11ShortcutTable.h"

#include <gtest/gtest.h>
#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

TEST(X11ShortcutTable, TakesEveryNameOfEachModifierAndEitherOfItsKeys) {
    struct Case {
        const char* name;
        std::uint16_t mask;
    };
    // Each name maps to an X modifier bit: ctrl and control to Control, shift to Shift, alt and
    // option to Mod1, and gui, super, meta and cmd to Mod4.
    const Case cases[] = {
        {"ctrl", XCB_MOD_MASK_CONTROL}, {"control", XCB_MOD_MASK_CONTROL},
        {"shift", XCB_MOD_MASK_SHIFT},  {"alt", XCB_MOD_MASK_1},
        {"option", XCB_MOD_MASK_1},     {"gui", XCB_MOD_MASK_4},
        {"super", XCB_MOD_MASK_4},      {"meta", XCB_MOD_MASK_4},
        {"cmd", XCB_MOD_MASK_4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X11ShortcutTable table;
        int ran = 0;
        ASSERT_TRUE(table.add(std::string(c.name) + "+k", [&ran] { ++ran; }));
        // The bare key must not match, since the shortcut wants its modifier.
        EXPECT_FALSE(table.handleKey(XKB_KEY_k, 0));
        // Lock keys (Caps Lock, Num Lock) and the third level's shift do not count.
        EXPECT_TRUE(table.handleKey(XKB_KEY_k, c.mask | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2));
        // Mod5 is ignored as well, so the action runs a second time.
        EXPECT_TRUE(table.handleKey(XKB_KEY_k, c.mask | XCB_MOD_MASK_5));
        EXPECT_EQ(ran, 2);
    }
}

TEST(X11ShortcutTable, NeedsExactlyItsModifiers) {
    X11ShortcutTable table;
    // Names match regardless of case, and a null action is still accepted and matched.
    ASSERT_TRUE(table.add("Ctrl+Shift+k", nullptr));
    EXPECT_FALSE(table.handleKey(XKB_KEY_k, XCB_MOD_MASK_CONTROL));
    EXPECT_FALSE(
        table.handleKey(XKB_KEY_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1));
    EXPECT_TRUE(table.handleKey(XKB_KEY_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
}

TEST(X11ShortcutTable, RefusesModifiersItDoesNotKnow) {
    X11ShortcutTable table;
    // An unknown name, an empty modifier and an empty key are each refused.
    for (const char* keys : {"hyper+k", "ctrlx+k", "+k", "ctrl+"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(table.add(keys, nullptr));
    }
}

TEST(X11ShortcutTable, NamesTheKeysOfZoomingThatAPlusWouldSplit) {
    struct Case {
        const char* keys;
        std::uint32_t keysym;
    };
    // Keys that would clash with the plus separator have names. KP_ names pick the keypad keys, in
    // any case, while a bare 0 is the main row's.
    const Case cases[] = {
        {"ctrl+plus", XKB_KEY_plus},      {"ctrl+minus", XKB_KEY_minus},
        {"ctrl+equals", XKB_KEY_equal},   {"ctrl+=", XKB_KEY_equal},
        {"ctrl+KP_Plus", XKB_KEY_KP_Add}, {"ctrl+kp_minus", XKB_KEY_KP_Subtract},
        {"ctrl+kp_0", XKB_KEY_KP_0},      {"ctrl+0", XKB_KEY_0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        X11ShortcutTable table;
        int ran = 0;
        ASSERT_TRUE(table.add(c.keys, [&ran] { ++ran; }));
        EXPECT_TRUE(table.handleKey(c.keysym, XCB_MOD_MASK_CONTROL));
        EXPECT_EQ(ran, 1);
    }
}
