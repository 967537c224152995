#include "program/session/KeyboardDetailsInput.h"

#include <gtest/gtest.h>

#include <string>

#include "app/program/session/HostSessionFixture.h"
#include "app/program/session/SessionKeyboard.h"
#include "keyboard/KeyboardFocusController.h"
#include "program/session/KeyboardFocusInput.h"
#include "uikit/UIWindow.h"

namespace {

using KeyboardDetailsInputTest = HostSessionFixture;

// The centre of the first grid key in sight, in the window's coordinates, and its text.
std::pair<CGPoint, std::string> firstKey(HostSession& session) {
    const std::vector<KeyboardKey> keys = sessionKeyboard(session)->keyQuery().visibleKeys();
    if (keys.empty()) {
        return {};
    }
    const CGRect frame = keys.front().frame;
    const CGPoint centre = session.keyboardView()->convertPointToView(
        CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)), session.window().get());
    return {centre, keys.front().text};
}

}  // namespace

TEST_F(KeyboardDetailsInputTest, TheSecondaryButtonOnAKeyOrCtrlIOnTheFocusedKeyOpenTheirDetails) {
    KeyboardDetailsInput details(*session);
    const auto [centre, text] = firstKey(*session);
    ASSERT_FALSE(text.empty());
    // Off the keys, nothing opens; Escape has nothing of the details' to close.
    EXPECT_FALSE(details.openAt(CGPointMake(-5, -5)));
    EXPECT_FALSE(details.close());

    ASSERT_TRUE(details.openAt(centre));
    EXPECT_TRUE(details.isOpen());
    EXPECT_EQ(sessionKeyboard(*session)->details().text(), text);
    // The plate now covers the key: a second press there opens nothing more.
    EXPECT_FALSE(details.openAt(centre));
    EXPECT_TRUE(details.close());
    EXPECT_FALSE(details.isOpen());

    // Ctrl+I tells of the key that has the keyboard's focus, and of nothing while the field
    // has it.
    EXPECT_FALSE(details.openFocused());
    KeyboardFocusInput focus(*session);
    ASSERT_TRUE(focus.tab(false));
    const auto path = sessionKeyboard(*session)->keyFocus().focusedKey();
    ASSERT_TRUE(path);
    ASSERT_TRUE(details.openFocused());
    EXPECT_EQ(sessionKeyboard(*session)->details().text(),
              sessionKeyboard(*session)->keyQuery().textAt(*path).value_or(""));
}
