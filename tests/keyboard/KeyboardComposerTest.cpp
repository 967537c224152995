/*
 * Tests the composer inside the full keyboard. It covers opening it with the custom key or by
 * holding a favourite, the editor's slide and fade, what OK and Cancel do to the favourites in
 * memory and in the store, and how an open composer lives through the keyboard being hidden and
 * shown again. startWithFavorites writes the favourites and the starting mode to the store before
 * start, then records the editor's bottom edge as its hidden place, which editorLift measures
 * against. press taps at a view's centre through the fixture's touch path rather than calling the
 * view's action.
 */
#include <optional>

#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"

class KeyboardComposerTest : public KeyboardTestFixture {
protected:
    // Assumes the keyboard has an editor; it is taken as a reference with no null check.
    CharacterEditor& editor() { return *keyboard()->characterEditor(); }

    void press(UIView* key) {
        // A failed ASSERT here returns from press only; the test goes on and fails at its next
        // check.
        ASSERT_NE(key, nullptr);
        tapAt(centreOf(*key));
    }

    // How far the editor stands above its hidden place.
    CGFloat editorLift() {
        const CGFloat shownBottom = CGRectGetMaxY(editor().frame());
        // Positive while the editor is raised, zero at its hidden place.
        return hiddenBottom_ - shownBottom;
    }

    void startWithFavorites(std::vector<std::string> favorites, const char* mode) {
        store().setObjectForKey(PlistValue::arrayOfStrings(favorites), "favoritesCharacterArray");
        store().setObjectForKey(PlistValue(mode), "lastKeyboardState");
        store().synchronize();
        start();
        // Read straight after start, while the editor is still hidden, so it marks the hidden
        // place.
        hiddenBottom_ = CGRectGetMaxY(editor().frame());
    }

    CGFloat hiddenBottom_ = 0;
};

TEST_F(KeyboardComposerTest, ShowingAndHidingSlideTheEditorByTheGlobeKeysHeight) {
    startWithFavorites({}, "FAVORITES");
    EXPECT_EQ(editor().alpha(), 0);
    press(keyboard()->chrome().customCharButton());
    // The model alpha is 1 at once while the presentation alpha is still 0, so the fade is just
    // starting.
    EXPECT_EQ(editor().alpha(), 1);
    EXPECT_EQ(editor().presentationAlpha(), 0);
    wait(0.1);
    EXPECT_GT(editor().presentationAlpha(), 0);
    EXPECT_LT(editor().presentationAlpha(), 1);
    // 0.1 s in it is part way; by 0.25 s it has ended at full alpha.
    wait(0.15);
    EXPECT_EQ(editor().presentationAlpha(), 1);
    // Raised by the globe key's height with its fraction dropped.
    EXPECT_EQ(editorLift(), std::trunc(keyboard()->chrome().globeKey()->frame().size.height));

    press(editor().query().key("cancelButton"));
    EXPECT_FALSE(keyboard()->customCharacterEntryActive());
    // The close sets the model alpha and place at once, while the presentation stays visible for
    // the 0.25 s fade-out.
    EXPECT_EQ(editor().alpha(), 0);
    EXPECT_EQ(editorLift(), 0);
    EXPECT_EQ(editor().presentationAlpha(), 1);
    wait(0.25);
    EXPECT_EQ(editor().presentationAlpha(), 0);
}

TEST_F(KeyboardComposerTest, OkStoresTheComposedStringAsTheLastFavourite) {
    using List = std::vector<std::string>;
    // Worked examples: composing "ab" over {x, ab, y} drops the old "ab" and adds it last, giving
    // {x, y, ab}; holding "x" in {x, y, x} and confirming "xy" drops both copies of "x", giving
    // {y, xy}; turning "x" into the existing "y" drops "x" and moves "y" last, giving {z, y}.
    struct Case {
        const char* name;
        List favorites;
        std::optional<std::string> held;  // the favourite being changed; none: a new string
        bool visitHistory;                // the recently used list is shown while composing
        std::string composed;
        List expected;
    } cases[] = {
        {"new string", {"x", "ab", "y"}, std::nullopt, false, "ab", {"x", "y", "ab"}},
        {"new string shown from history", {"x"}, std::nullopt, true, "ab", {"x", "ab"}},
        {"changed favourite", {"x", "y", "x"}, "x", false, "xy", {"y", "xy"}},
        {"unchanged favourite", {"x", "y"}, "x", false, "x", {"y", "x"}},
        {"changed into another favourite", {"x", "y", "z"}, "x", false, "y", {"z", "y"}},
        // Nothing composed adds no invisible empty key; a changed favourite still goes.
        {"nothing composed", {"x", "y"}, std::nullopt, false, "", {"x", "y"}},
        {"favourite emptied", {"x", "y"}, "x", false, "", {"y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh keyboard and ends it with stop at the bottom of the loop.
        startWithFavorites({}, "FAVORITES");
        // Set in memory, as a drag may leave it, since a stored list never holds a favourite
        // twice.
        keyboard()->lists().setFavorites(c.favorites);
        // The in-memory list is shown by reloading the grid, and wait(0) lets the reload finish.
        grid().reloadData();
        wait(0);
        if (c.held) {
            const auto centre = centreOfKey(*c.held);
            ASSERT_TRUE(centre);
            // A 0.6 s hold on the favourite opens the composer on its text.
            driver_->down(*centre);
            driver_->wait(0.6);
            driver_->up();
            ASSERT_EQ(editor().workingString(), *c.held);
        } else {
            press(keyboard()->chrome().customCharButton());
        }
        wait(0.3);
        if (c.visitHistory) {
            press(keyboard()->chrome().historyKey());
            wait(0.3);
            ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::HISTORY);
        }
        ASSERT_TRUE(keyboard()->customCharacterEntryActive());
        // Written straight into the editor rather than typed, so the keys typed play no part.
        editor().setWorkingString(c.composed);

        press(editor().query().key("okButton"));
        wait(0.3);

        // The list in memory and the stored list must agree after OK.
        EXPECT_EQ(keyboard()->lists().favorites(), c.expected);
        EXPECT_EQ(store().stringArrayForKey("favoritesCharacterArray"), c.expected);
        EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
        EXPECT_EQ(store().stringForKey("lastKeyboardState"), "FAVORITES");
        EXPECT_FALSE(keyboard()->customCharacterEntryActive());
        EXPECT_EQ(editor().workingString(), "");
        EXPECT_EQ(editor().presentationAlpha(), 0);
        EXPECT_EQ(field_.text(), "");
        EXPECT_FALSE(keyboard()->chrome().customCharButton()->isSelected());
        EXPECT_TRUE(keyboard()->chrome().favoriteEditKey()->isEnabled());
        EXPECT_TRUE(keyboard()->chrome().favoritesKey()->isSelected());
        List shown;
        // The grid's visible keys, in order, must show the same list.
        for (const auto& [path, text] : visibleKeys()) {
            shown.push_back(text);
        }
        EXPECT_EQ(shown, c.expected);
        stop();
    }
}

TEST_F(KeyboardComposerTest, CancelDropsTheStringAndChangesNoFavourite) {
    startWithFavorites({"x", "y"}, "FAVORITES");
    const auto centre = centreOfKey("x");
    ASSERT_TRUE(centre);
    driver_->down(*centre);
    driver_->wait(0.6);
    // The hold on "x" opens the composer on "x", and the tap on "y" adds to it, giving "xy".
    driver_->up();
    ASSERT_TRUE(tapKey("y"));
    wait(0.3);
    ASSERT_EQ(editor().workingString(), "xy");

    press(editor().query().key("cancelButton"));
    wait(0.3);
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(store().stringArrayForKey("favoritesCharacterArray"),
              (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(editor().workingString(), "");
    EXPECT_FALSE(keyboard()->customCharacterEntryActive());
    EXPECT_EQ(editor().presentationAlpha(), 0);
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    EXPECT_FALSE(keyboard()->chrome().customCharButton()->isSelected());
    EXPECT_TRUE(keyboard()->chrome().favoriteEditKey()->isEnabled());
    EXPECT_EQ(field_.text(), "");
}

TEST_F(KeyboardComposerTest, TheComposerComesBackWithItsStringWhenTheKeyboardIsShownAgain) {
    startWithFavorites({}, "FAVORITES");
    // The composer is opened first, and the all key then switches the grid to the catalogue while
    // it stays open.
    press(keyboard()->chrome().customCharButton());
    sendTap(keyboard()->chrome().allCharsKey());
    wait(0.3);
    ASSERT_TRUE(tapKey("\u00AE"));
    wait(0.3);
    ASSERT_EQ(editor().workingString(), "\u00AE");
    ASSERT_EQ(editor().presentationAlpha(), 1);

    // The hide and show are replayed in order: the keyboard disappears, then the host and the
    // keyboard are told they will appear.
    keyboard()->viewWillDisappear(false);
    host_->viewWillAppear(false);
    keyboard()->viewWillAppear(false);
    // Hidden at once, then brought back by the layout pass that follows, within 0.2 s.
    EXPECT_EQ(editor().presentationAlpha(), 0);
    EXPECT_TRUE(keyboard()->customCharacterEntryActive());
    wait(0);
    host_->viewDidAppear(false);
    keyboard()->viewDidAppear(false);
    wait(0.2);
    EXPECT_EQ(editor().presentationAlpha(), 1);
    // Back in its raised place, still holding its string and with the custom key selected.
    EXPECT_EQ(editorLift(), std::trunc(keyboard()->chrome().globeKey()->frame().size.height));
    EXPECT_EQ(editor().workingString(), "\u00AE");
    EXPECT_TRUE(keyboard()->chrome().customCharButton()->isSelected());

    // Taps still compose, and nothing reaches the field.
    ASSERT_TRUE(tapKey("\u00AE"));
    EXPECT_EQ(editor().workingString(), "\u00AE\u00AE");
    EXPECT_EQ(field_.text(), "");
}
