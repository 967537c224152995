/*
 * Tests keyboard focus with no touches. KeyboardFocusController moves a focus ring from the text
 * field to the grid's keys and then through an ordered list of function keys, and tab, move,
 * activate, hold and returnToField are the calls the tests use for the computer keyboard's keys.
 * The tests check the tab order and how it wraps back to the field; arrow, line and page moves and
 * the scrolling they cause; that Return and the menu key act as a tap and a hold do; that the ring
 * redraws only where it was and where it is; that it follows the theme; and that it goes when the
 * mode changes.
 */
#include "keyboard/KeyboardFocusController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "keyboard/KeyboardFocusRing.h"
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/KeyboardTheme.h"
#include "render/BitmapCanvas.h"
#include "uikit/CARenderer.h"

namespace {

class KeyboardFocusControllerTest : public KeyboardTestFixture {
protected:
    KeyboardFocusController& focus() { return keyboard()->keyFocus(); }

    // The text of the focused key of the grid, or none.
    std::optional<std::string> focusedText() {
        const auto path = focus().focusedKey();
        // Empty while focus is in the field or on a function key, since only a grid key has a
        // path.
        return path ? keyboard()->keyQuery().textAt(*path) : std::nullopt;
    }

    // Where the ring is on screen, or none while it shows nowhere.
    std::optional<CGRect> ringOnScreen() {
        const auto& ring = focus().ring();
        // A ring with no window is drawn nowhere and counts as hidden.
        if (!ring->window()) {
            return std::nullopt;
        }
        return ring->convertRectToView(ring->bounds(), nullptr);
    }
};

}  // namespace

TEST_F(KeyboardFocusControllerTest, TabGoesFromTheFieldToTheFirstKeyAndThroughTheFunctionKeys) {
    start();
    EXPECT_TRUE(focus().inField());
    EXPECT_EQ(ringOnScreen(), std::nullopt);
    const KeyboardChrome& chrome = keyboard()->chrome();
    const std::vector<UIButton*> functionKeys{chrome.globeKey(),   chrome.allCharsKey(),
                                              chrome.historyKey(), chrome.favoritesKey(),
                                              chrome.backKey(),    chrome.browseKey()};
    // The function keys come in exactly this order: globe, all, history, favourites, back, browse.
    EXPECT_EQ(focus().functionKeys(), functionKeys);

    // The first tab leaves the field for the first visible grid key, and the ring takes that
    // cell's rect.
    focus().tab(false);
    EXPECT_EQ(focusedText(), visibleKeys().front().second);
    const auto cell = grid().cellForItemAtIndexPath(visibleKeys().front().first);
    EXPECT_EQ(ringOnScreen(), cell->convertRectToView(cell->bounds(), nullptr));
    for (UIButton* key : functionKeys) {
        focus().tab(false);
        EXPECT_EQ(focus().focusedFunctionKey(), key);
        EXPECT_EQ(ringOnScreen(), key->convertRectToView(key->bounds(), nullptr));
    }
    // A tab after the last function key wraps back to the field and hides the ring.
    focus().tab(false);
    EXPECT_TRUE(focus().inField());
    EXPECT_EQ(ringOnScreen(), std::nullopt);

    // A shift-tab from the field goes to the last function key.
    focus().tab(true);
    EXPECT_EQ(focus().focusedFunctionKey(), chrome.browseKey());
    // Left, Right, Home and End go along the function keys.
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Left));
    EXPECT_EQ(focus().focusedFunctionKey(), chrome.backKey());
    EXPECT_EQ(ringOnScreen(),
              chrome.backKey()->convertRectToView(chrome.backKey()->bounds(), nullptr));
    EXPECT_TRUE(focus().move(KeyboardFocusMove::LineStart));
    EXPECT_EQ(focus().focusedFunctionKey(), chrome.globeKey());
    // Left on the first function key fails rather than wrapping.
    EXPECT_FALSE(focus().move(KeyboardFocusMove::Left));
    EXPECT_TRUE(focus().move(KeyboardFocusMove::LineEnd));
    EXPECT_EQ(focus().focusedFunctionKey(), chrome.browseKey());
    // Worked example: from the browse key, five shift-tabs go back to the globe key and the sixth
    // reaches the first grid key, six in all.
    for (std::size_t i = 0; i < functionKeys.size(); ++i) {
        focus().tab(true);
    }
    EXPECT_EQ(focusedText(), visibleKeys().front().second);
    focus().returnToField();
    EXPECT_TRUE(focus().inField());
    EXPECT_EQ(ringOnScreen(), std::nullopt);
}

TEST_F(KeyboardFocusControllerTest, ReturnTypesTheFocusedKeyAsATapDoes) {
    start();
    const auto keys = visibleKeys();
    ASSERT_GE(keys.size(), 3u);
    // Return does nothing while focus is in the field.
    EXPECT_FALSE(focus().activate());
    focus().tab(false);
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Right));
    // Two moves right from key 0 land on key 2.
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Right));
    EXPECT_EQ(focusedText(), keys[2].second);
    EXPECT_TRUE(focus().activate());
    EXPECT_EQ(field_.text(), keys[2].second);
    EXPECT_EQ(keyboard()->lists().recents().front(), keys[2].second);
    // The key shows no selected look afterwards, as after a finger's tap.
    wait(0.5);
    EXPECT_FALSE(grid().cellForItemAtIndexPath(keys[2].first)->isSelected());
    EXPECT_EQ(focusedText(), keys[2].second);
}

TEST_F(KeyboardFocusControllerTest, TheMovesScrollTheGridToKeepTheFocusedKeyShown) {
    start();
    const auto keys = visibleKeys();
    focus().tab(false);
    // From the first key, Left and Up have nowhere to go and fail.
    EXPECT_FALSE(focus().move(KeyboardFocusMove::Left));
    EXPECT_FALSE(focus().move(KeyboardFocusMove::Up));
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Down));
    EXPECT_TRUE(focus().move(KeyboardFocusMove::LineEnd));
    // Down reaches the second line, LineEnd goes to its last key, and a second LineEnd fails
    // there.
    EXPECT_FALSE(focus().move(KeyboardFocusMove::LineEnd));
    // The last key of the second line, on the first line's right.
    const auto firstLine = std::find_if(keys.begin() + 1, keys.end(), [&](const auto& key) {
        return grid().cellForItemAtIndexPath(key.first)->frame().origin.x <=
               grid().cellForItemAtIndexPath(keys.front().first)->frame().origin.x;
    });
    ASSERT_NE(firstLine, keys.end());
    // The first key at or left of key 0's x starts the second line, so its index is the count per
    // line; with 8 a line, the focus must be on key 15.
    const long perLine = firstLine - keys.begin();
    EXPECT_EQ(focusedText(), keys[2 * perLine - 1].second);
    const CGPoint startOffset = grid().contentOffset();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(focus().move(KeyboardFocusMove::PageForward));
    }
    // Three page moves must scroll the grid down by more than two of its heights.
    EXPECT_GT(grid().contentOffset().y, startOffset.y + 2 * grid().bounds().size.height);
    const auto path = focus().focusedKey();
    ASSERT_TRUE(path);
    const auto cell = grid().cellForItemAtIndexPath(*path);
    ASSERT_NE(cell, nullptr);
    const CGRect shown = grid().convertRectToView(grid().bounds(), nullptr);
    const CGRect key = cell->convertRectToView(cell->bounds(), nullptr);
    // The union leaves the grid's shown rect unchanged only if the focused key lies wholly inside
    // it.
    EXPECT_EQ(CGRectUnion(shown, key), shown);
    EXPECT_EQ(ringOnScreen(), key);
    EXPECT_TRUE(focus().move(KeyboardFocusMove::LineStart));
    // PageBack until it fails goes back to the top; the loop has no body.
    while (focus().move(KeyboardFocusMove::PageBack)) {
    }
    EXPECT_EQ(focusedText(), keys.front().second);
    EXPECT_EQ(grid().contentOffset().y, startOffset.y);
}

TEST_F(KeyboardFocusControllerTest, TheMenuKeyAddsTheFocusedKeyToTheFavouritesAsAHoldDoes) {
    start();
    const std::string first = visibleKeys().front().second;
    // Hold does nothing while focus is in the field.
    EXPECT_FALSE(focus().hold());
    focus().tab(false);
    EXPECT_TRUE(focus().hold());
    EXPECT_EQ(keyboard()->lists().favorites(), std::vector<std::string>{first});
    // The favourites key shows the StarOn image once there is a favourite.
    EXPECT_EQ(keyboard()->chrome().favoritesKey()->imageForState(UIControlStateNormal)->name(),
              "StarOn");
    wait(0.3);
    // After the wait, nothing has been typed: a hold makes a favourite only.
    EXPECT_EQ(field_.text(), "");
}

TEST_F(KeyboardFocusControllerTest, ReturnInTheFavouritesEditingModeDeletesTheFavourite) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"a", "b", "c"}), "favoritesCharacterArray");
    start();
    // In the editing mode, Return on "b" deletes it rather than typing it.
    editFavorites();
    focus().tab(false);
    EXPECT_EQ(focusedText(), "a");
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Right));
    EXPECT_TRUE(focus().activate());
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(field_.text(), "");
}

TEST_F(KeyboardFocusControllerTest, ReturnOnAFunctionKeyPressesItAndTheFocusStaysOnIt) {
    start();
    UIButton* favorites = keyboard()->chrome().favoritesKey();
    // Ends because the favourites key is in the tab order.
    while (focus().focusedFunctionKey() != favorites) {
        focus().tab(false);
    }
    EXPECT_TRUE(focus().activate());
    // The press switches to FAVORITES, and the focus stays on the same button.
    wait(0.3);
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    EXPECT_EQ(focus().focusedFunctionKey(), favorites);
    // The favourites' side keys came into the order, after the mode keys.
    const std::vector<UIButton*> keys = focus().functionKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), keyboard()->chrome().favoriteEditKey()),
              keys.end());
}

TEST_F(KeyboardFocusControllerTest, MovingTheRingDrawsOnlyWhereItWasAndWhereItIs) {
    start();
    CARenderer renderer;
    BitmapCanvas canvas(window_->bounds().size, 1, true);
    // Lays out, records the damage for one frame and draws it, so each call returns only what
    // changed since the previous call.
    const auto frame = [&] {
        window_->layoutIfNeeded();
        const DamageRegion damage = renderer.prepareFrame(*window_, 1);
        renderer.drawFrame(canvas.context());
        return damage;
    };
    frame();
    // The first frame draws everything; a second with no change has no damage.
    EXPECT_TRUE(frame().isEmpty());
    focus().tab(false);
    // The damage is rounded out to whole pixels.
    const auto pixels = [this](std::vector<CGRect> rects) {
        DamageRegion region;
        for (const CGRect& rect : rects) {
            region.add(rect);
        }
        region.roundOutToPixels(1, window_->bounds());
        return region.bounds();
    };
    const CGRect first = *ringOnScreen();
    // The first tab damages only the ring's rect, rounded out to pixels.
    EXPECT_EQ(frame().bounds(), pixels({first}));
    focus().move(KeyboardFocusMove::Right);
    const CGRect second = *ringOnScreen();
    const DamageRegion moved = frame();
    // Some damage rect must cover each of the old and new rings.
    for (const CGRect& rect : {first, second}) {
        SCOPED_TRACE(rect.origin.x);
        EXPECT_TRUE(std::any_of(moved.rects().begin(), moved.rects().end(),
                                [&](CGRect r) { return CGRectUnion(r, rect) == r; }));
    }
    // Nothing outside the two rings is damaged.
    EXPECT_EQ(moved.bounds(), pixels({first, second}));
    focus().returnToField();
    // Going back to the field damages only where the ring last was.
    EXPECT_EQ(frame().bounds(), pixels({second}));
}

TEST_F(KeyboardFocusControllerTest, TheRingTakesTheThemesColour) {
    start();
    focus().tab(false);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        keyboard()->setDarkModeEnable(dark);
        EXPECT_EQ(focus().ring()->color(), KeyboardTheme::forAppearance(dark).focusRing);
    }
    // The two colours differ, so each check above tells the themes apart.
    EXPECT_NE(KeyboardTheme::light().focusRing, KeyboardTheme::dark().focusRing);
}

TEST_F(KeyboardFocusControllerTest, AnotherModeTakesTheRingAwayUntilTheNextKeyFindsTheFirstKey) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"a", "b", "c"}), "favoritesCharacterArray");
    start();
    focus().tab(false);
    focus().move(KeyboardFocusMove::Right);
    ASSERT_TRUE(ringOnScreen());
    // A click on the favourites key, not the computer's keyboard, changes the grid.
    showFavorites();
    // The ring is gone while focus stays in the grid area.
    EXPECT_EQ(ringOnScreen(), std::nullopt);
    EXPECT_EQ(focus().area(), KeyboardFocusArea::Grid);
    // The next Right starts again from the first key "a" and lands on "b", showing the ring again.
    EXPECT_TRUE(focus().move(KeyboardFocusMove::Right));
    EXPECT_EQ(focusedText(), "b");
    EXPECT_TRUE(ringOnScreen());
}

TEST_F(KeyboardFocusControllerTest, ReturnOnTheDeleteKeyDeletesOnceAsATapDoes) {
    start();
    // Two keys are typed by taps, so the field holds both texts.
    ASSERT_TRUE(tapKey(visibleKeys()[0].second));
    ASSERT_TRUE(tapKey(visibleKeys()[1].second));
    const std::string typed = field_.text();
    while (focus().focusedFunctionKey() != keyboard()->chrome().backKey()) {
        focus().tab(false);
    }
    EXPECT_TRUE(focus().activate());
    // No repeat goes on deleting after the press.
    wait(2);
    EXPECT_EQ(field_.text(), visibleKeys()[0].second);
    EXPECT_NE(field_.text(), typed);
}
