/*
 * Drives the keyboard through its test fixture to check mode switching. It covers how the mode
 * stored under "lastKeyboardState" is restored and which key presses switch modes with or without
 * a slide. It also checks that the new mode is stored, where each mode places the chrome at load,
 * and which keys the editing mode disables. Finally it checks that the catalogue's scroll place
 * survives a trip to the history.
 */
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"

class KeyboardModesTest : public KeyboardTestFixture {
protected:
    void press(UIButton* key) {
        // An ASSERT in a void helper returns only from the helper, so the test goes on after a
        // missing key.
        ASSERT_NE(key, nullptr);
        tapAt(centreOf(*key));
    }
    std::optional<std::string> storedMode() { return store().stringForKey("lastKeyboardState"); }
};

TEST_F(KeyboardModesTest, RestoresTheStoredModeByItsRules) {
    struct Case {
        std::optional<PlistValue> stored;
        KeyboardMode mode;
        std::optional<std::string> storedAfter;
    } cases[] = {
        {std::nullopt, KeyboardMode::NORMAL, "NORMAL"},
        {PlistValue("NORMAL"), KeyboardMode::NORMAL, "NORMAL"},
        {PlistValue("HISTORY"), KeyboardMode::HISTORY, "HISTORY"},
        {PlistValue("FAVORITES"), KeyboardMode::FAVORITES, "FAVORITES"},
        // The keyboard never comes back in the editing mode.
        {PlistValue("FAVORITES_EDIT"), KeyboardMode::FAVORITES, "FAVORITES"},
        // An unknown value leaves the new keyboard in NORMAL and writes nothing.
        {PlistValue("SIDEWAYS"), KeyboardMode::NORMAL, "SIDEWAYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->toJSON() : "none");
        // A case without a value starts in NORMAL and then stores "NORMAL".
        store().setObjectForKey(c.stored, "lastKeyboardState");
        store().synchronize();
        start();
        EXPECT_EQ(keyboard()->keyboardState(), c.mode);
        EXPECT_EQ(storedMode(), c.storedAfter);
        stop();
    }
}

TEST_F(KeyboardModesTest, ModeKeysSwitchWithTheirTransitionAndStoreTheMode) {
    start();
    struct Step {
        // This member-function pointer picks a key getter, which is applied to the current chrome
        // when the step is pressed.
        UIButton* (KeyboardChrome::*key)() const;
        KeyboardMode before, after;
        bool animated;
        const char* label;  // nullptr: NORMAL leaves the text alone
    } steps[] = {
        {&KeyboardChrome::allCharsKey, KeyboardMode::NORMAL, KeyboardMode::NORMAL, false, nullptr},
        {&KeyboardChrome::historyKey, KeyboardMode::NORMAL, KeyboardMode::HISTORY, true,
         "Recently Used"},
        {&KeyboardChrome::historyKey, KeyboardMode::HISTORY, KeyboardMode::HISTORY, true,
         "Recently Used"},
        {&KeyboardChrome::favoritesKey, KeyboardMode::HISTORY, KeyboardMode::FAVORITES, true,
         "Tap and hold keys to add favorites."},
        {&KeyboardChrome::favoritesKey, KeyboardMode::FAVORITES, KeyboardMode::FAVORITES, false,
         "Tap and hold keys to add favorites."},
        {&KeyboardChrome::favoriteEditKey, KeyboardMode::FAVORITES, KeyboardMode::FAVORITES_EDIT,
         false, "Tap to delete. Tap, hold and drag to reorder."},
        {&KeyboardChrome::favoritesKey, KeyboardMode::FAVORITES_EDIT, KeyboardMode::FAVORITES_EDIT,
         false, "Tap to delete. Tap, hold and drag to reorder."},
        {&KeyboardChrome::favoriteEditKey, KeyboardMode::FAVORITES_EDIT, KeyboardMode::FAVORITES,
         false, "Tap and hold keys to add favorites."},
        {&KeyboardChrome::allCharsKey, KeyboardMode::FAVORITES, KeyboardMode::NORMAL, true,
         nullptr},
    };
    // Pressing the key of the shown mode still slides for the history, but not for the favourites.
    // The favourites key leaves the editing mode in place, and the edit key flips both ways
    // without a slide.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(KeyboardModeTable::storedName(step.before)) + " -> " +
                     KeyboardModeTable::storedName(step.after));
        ASSERT_EQ(keyboard()->keyboardState(), step.before);
        press((keyboard()->chrome().*step.key)());
        if (step.animated) {
            // The old mode holds until the 0.2-second transition has ended.
            EXPECT_EQ(keyboard()->keyboardState(), step.before);
            wait(0.2);
        }
        EXPECT_EQ(keyboard()->keyboardState(), step.after);
        if (step.label) {
            EXPECT_EQ(keyboard()->chrome().topLabel()->text(), step.label);
        }
        // The wait lets the chrome settle before the next press.
        wait(0.3);
    }
    // The last step returns to NORMAL, so the stored mode is NORMAL.
    EXPECT_EQ(storedMode(), "NORMAL");
}

TEST_F(KeyboardModesTest, EachModePlacesTheChromeAtLoad) {
    struct Case {
        const char* stored;
        CGFloat labelTop;
        bool stripInView;
        CGFloat sideKeysAlpha;
    } cases[] = {{"NORMAL", -22, true, 0}, {"HISTORY", 3, false, 0}, {"FAVORITES", 3, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setObjectForKey(PlistValue(c.stored), "lastKeyboardState");
        store().synchronize();
        start();
        EXPECT_EQ(keyboard()->chrome().topLabel()->frame().origin.y, c.labelTop);
        const CGRect strip = keyboard()->indexView()->frame();
        EXPECT_EQ(CGRectGetMaxX(strip) <= keyboard()->view()->bounds().size.width, c.stripInView);
        EXPECT_EQ(keyboard()->chrome().favoriteEditKey()->alpha(), c.sideKeysAlpha);
        EXPECT_EQ(keyboard()->chrome().rightButtonHolderView()->alpha(), c.sideKeysAlpha);
        stop();
    }
}

TEST_F(KeyboardModesTest, TheEditingModeDisablesTheHistoryAndAllCharactersKeys) {
    start();
    keyboard()->setKeyboardState(KeyboardMode::FAVORITES);
    // After the mode is set directly, updateButtonState brings the keys in line with FAVORITES
    // before the edit key is tapped.
    keyboard()->updateButtonState();
    sendTap(keyboard()->chrome().favoriteEditKey());
    EXPECT_FALSE(keyboard()->chrome().historyKey()->isEnabled());
    EXPECT_FALSE(keyboard()->chrome().allCharsKey()->isEnabled());
    EXPECT_FALSE(keyboard()->chrome().customCharButton()->isEnabled());
    EXPECT_TRUE(keyboard()->chrome().favoritesKey()->isSelected());
    EXPECT_TRUE(keyboard()->chrome().favoriteEditKey()->isSelected());
}

TEST_F(KeyboardModesTest, LeavingTheCatalogueRemembersWhereItWasAndComesBack) {
    start();
    // Section 9 is scrolled to the top without animation, and wait(0) lets the offset settle
    // before it is read.
    grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
        {9, 0}, UICollectionViewScrollPositionTop, false);
    wait(0);
    const CGPoint offset = grid().contentOffset();
    sendTap(keyboard()->chrome().historyKey());
    wait(0.3);
    // Leaving the catalogue stores the section in sight.
    EXPECT_EQ(store().integerForKey("lastVisibleSection"), 9);
    sendTap(keyboard()->chrome().allCharsKey());
    wait(0.3);
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
    // The offset is restored to within one point of where it was.
    EXPECT_NEAR(grid().contentOffset().y, offset.y, 1.0);
}
