/*
 * Tests KeyboardFocusInput, which passes the keyboard's focus between the host's text field and
 * the grid's keys. Tab gives the focus to the keys, arrows move it, and Space or Return put the
 * focused key's text into the field. Escape, or a press on the field, hands the focus back.
 * focusedText reads the focused key's index path and looks its text up through the keyboard's key
 * query.
 */
#include "program/session/KeyboardFocusInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program/session/HostSessionFixture.h"
#include "app/program/session/SessionKeyboard.h"
#include "keyboard/KeyboardFocusController.h"
#include "program/search/KeyboardSearchInput.h"
#include "program/session/HostFieldView.h"

namespace {

using KeyboardFocusInputTest = HostSessionFixture;

// The text of the keyboard's focused key, or none.
std::optional<std::string> focusedText(HostSession& session) {
    MyKeyboardViewController* keyboard = sessionKeyboard(session);
    const auto path = keyboard->keyFocus().focusedKey();
    return path ? keyboard->keyQuery().textAt(*path) : std::nullopt;
}

}  // namespace

TEST_F(KeyboardFocusInputTest, TheFieldKeepsItsKeysUntilTabAndGetsThemBackByEscape) {
    KeyboardFocusInput focus(*session);
    EXPECT_TRUE(focus.fieldHasFocus());
    // While the field has the focus, every key action returns false and the field stays empty, so
    // none of them is taken by the keyboard.
    EXPECT_FALSE(focus.move(KeyboardFocusMove::Right));
    EXPECT_FALSE(focus.pressByReturn());
    EXPECT_FALSE(focus.pressBySpace());
    EXPECT_FALSE(focus.hold());
    EXPECT_FALSE(focus.returnToField());
    EXPECT_EQ(session->field().text(), "");

    EXPECT_TRUE(focus.tab(false));
    EXPECT_FALSE(focus.fieldHasFocus());
    // A key held against the grid's edge is still the keyboard's.
    EXPECT_TRUE(focus.move(KeyboardFocusMove::Up));
    const auto first = focusedText(*session);
    ASSERT_TRUE(first);
    EXPECT_TRUE(focus.pressBySpace());
    EXPECT_EQ(session->field().text(), *first);
    EXPECT_TRUE(focus.returnToField());
    EXPECT_TRUE(focus.fieldHasFocus());
}

TEST_F(KeyboardFocusInputTest, SpaceGoesToAnOpenSearchsQueryWhileReturnPressesTheKey) {
    // The finder returns a single result for any non-empty query, so the search shows exactly one
    // key for tab to focus.
    session->setSearchFinder([](const std::string& query) {
        return query.empty() ? std::vector<std::string>{} : std::vector<std::string>{"\u2192"};
    });
    session->restart();
    ASSERT_TRUE(KeyboardSearchInput(*session).open());
    // The search's mode comes at the end of the chrome's move.
    NSRunLoop::mainRunLoop().advance(0.5);
    ASSERT_TRUE(KeyboardSearchInput(*session).typeText("arrow"));
    NSRunLoop::mainRunLoop().advance(0.5);
    KeyboardFocusInput focus(*session);
    EXPECT_TRUE(focus.tab(false));
    EXPECT_EQ(focusedText(*session), "\u2192");
    // Space returns false and types nothing while a search is open, whereas Return presses the
    // focused key into the field.
    EXPECT_FALSE(focus.pressBySpace());
    EXPECT_EQ(session->field().text(), "");
    EXPECT_TRUE(focus.pressByReturn());
    EXPECT_EQ(session->field().text(), "\u2192");
}

TEST_F(KeyboardFocusInputTest, APressOnTheFieldGivesItTheFocusBack) {
    KeyboardFocusInput focus(*session);
    ASSERT_TRUE(focus.tab(false));
    const HostFieldView& field = *session->fieldView();
    const CGRect inWindow = field.convertRectToView(field.bounds(), nullptr);
    // A press on the keys leaves the focus where it is.
    const CGPoint onKeys = session->keyboardOrigin();
    // A press on the keyboard area returns false and keeps the focus on the keys. The first press
    // on the field returns true, and a second returns false because the field already has the
    // focus.
    EXPECT_FALSE(focus.pointerPressed(CGPointMake(onKeys.x + 20, onKeys.y + 60)));
    EXPECT_FALSE(focus.fieldHasFocus());
    EXPECT_TRUE(
        focus.pointerPressed(CGPointMake(CGRectGetMidX(inWindow), CGRectGetMidY(inWindow))));
    EXPECT_TRUE(focus.fieldHasFocus());
    EXPECT_FALSE(
        focus.pointerPressed(CGPointMake(CGRectGetMidX(inWindow), CGRectGetMidY(inWindow))));
}
