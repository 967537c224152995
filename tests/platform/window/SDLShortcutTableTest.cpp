/*
 * Tests how SDLShortcutTable::add parses names such as "ctrl+k" and how handleKey matches them
 * against an SDL keycode and modifier mask. handleKey returns whether a shortcut matched. The
 * cases expect add to refuse unknown modifiers and empty parts, and to read names in any case.
 * They expect a left or a right modifier key to satisfy its name, lock keys to be ignored, and any
 * extra modifier to prevent a match.
 */
#include "window/SDLShortcutTable.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

TEST(SDLShortcutTable, TakesEveryNameOfEachModifierAndEitherOfItsKeys) {
    struct Case {
        const char* name;
        Uint16 left;
        Uint16 right;
    };
    const Case cases[] = {
        {"ctrl", KMOD_LCTRL, KMOD_RCTRL},    {"control", KMOD_LCTRL, KMOD_RCTRL},
        {"shift", KMOD_LSHIFT, KMOD_RSHIFT}, {"alt", KMOD_LALT, KMOD_RALT},
        {"option", KMOD_LALT, KMOD_RALT},    {"gui", KMOD_LGUI, KMOD_RGUI},
        {"super", KMOD_LGUI, KMOD_RGUI},     {"meta", KMOD_LGUI, KMOD_RGUI},
        {"cmd", KMOD_LGUI, KMOD_RGUI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDLShortcutTable table;
        int ran = 0;
        // The action counts its runs through a reference to ran, which lives as long as the table
        // in this loop pass.
        ASSERT_TRUE(table.add(std::string(c.name) + "+k", [&ran] { ++ran; }));
        // With no modifier held, the bare key does not match.
        EXPECT_FALSE(table.handleKey(SDLK_k, KMOD_NONE));
        // Lock keys do not count.
        EXPECT_TRUE(table.handleKey(SDLK_k, c.left | KMOD_CAPS | KMOD_NUM));
        // The two matching presses each run the action once, which makes ran equal 2.
        EXPECT_TRUE(table.handleKey(SDLK_k, c.right));
        EXPECT_EQ(ran, 2);
    }
}

TEST(SDLShortcutTable, NeedsExactlyItsModifiers) {
    SDLShortcutTable table;
    // A null action is still accepted; only whether a key matches is checked.
    ASSERT_TRUE(table.add("Ctrl+Shift+k", nullptr));
    EXPECT_FALSE(table.handleKey(SDLK_k, KMOD_LCTRL));
    // Adding Alt to the required pair makes the mask inexact, so there is no match.
    EXPECT_FALSE(table.handleKey(SDLK_k, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT));
    EXPECT_TRUE(table.handleKey(SDLK_k, KMOD_RCTRL | KMOD_LSHIFT));
}

TEST(SDLShortcutTable, RefusesModifiersItDoesNotKnow) {
    SDLShortcutTable table;
    // The strings are an unknown modifier, a modifier name with extra letters, an empty modifier
    // before the plus and an empty key after it.
    for (const char* keys : {"hyper+k", "ctrlx+k", "+k", "ctrl+"}) {
        SCOPED_TRACE(keys);
        EXPECT_FALSE(table.add(keys, nullptr));
    }
}

TEST(SDLShortcutTable, NamesTheKeysOfZoomingThatAPlusWouldSplit) {
    struct Case {
        const char* keys;
        SDL_Keycode keycode;
    };
    // plus, minus and equals are spelled out because a literal "+" would split the name; "=" also
    // works as is, and keypad keys have kp_ names in any case.
    const Case cases[] = {
        {"ctrl+plus", SDLK_PLUS},       {"ctrl+minus", SDLK_MINUS},
        {"ctrl+equals", SDLK_EQUALS},   {"ctrl+=", SDLK_EQUALS},
        {"ctrl+KP_Plus", SDLK_KP_PLUS}, {"ctrl+kp_minus", SDLK_KP_MINUS},
        {"ctrl+kp_0", SDLK_KP_0},       {"ctrl+0", SDLK_0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SDLShortcutTable table;
        int ran = 0;
        ASSERT_TRUE(table.add(c.keys, [&ran] { ++ran; }));
        EXPECT_TRUE(table.handleKey(c.keycode, KMOD_LCTRL));
        EXPECT_EQ(ran, 1);
    }
}
