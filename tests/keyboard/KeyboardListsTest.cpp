/*
 * Drives the whole keyboard through KeyboardTestFixture to check the recently used and favourite
 * lists end to end. Each test seeds the store, calls start() to build the keyboard, and then taps,
 * holds or drags through the fixture. It reads the editor's lists, the store, the chrome and the
 * grid only after waiting out the slides that mode changes start. Tests that loop over cases call
 * stop() after each case, so the next start() builds a new keyboard from the store.
 */
#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"

#include <functional>

class KeyboardListsTest : public KeyboardTestFixture {
protected:
    void showHistory() {
        // The wait outlasts the 0.2-second slide of the chrome, so the history list is in place
        // before the caller taps in it.
        sendTap(keyboard()->chrome().historyKey());
        wait(0.3);
    }
};

TEST_F(KeyboardListsTest, TheRecentlyUsedListKeepsAtMostAHundredMostRecentFirst) {
    std::vector<std::string> hundred;
    for (int i = 0; i < 100; ++i) {
        // GCC 12 wrongly warns that putting a literal in front of a string may copy overlapping
        // memory; later releases of the compiler no longer do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        // The names k0 to k99 fill the list to its hundred entries, with k0 at the front.
        hundred.push_back("k" + std::to_string(i));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    store().setObjectForKey(PlistValue::arrayOfStrings(hundred), "historyCharacterArray");
    start();
    // k50 is already held, so it moves to the front. The size stays 100 and k99 stays last.
    keyboard()->lists().recordTyped("k50");
    EXPECT_EQ(keyboard()->lists().recents().size(), 100u);
    EXPECT_EQ(keyboard()->lists().recents().front(), "k50");
    EXPECT_EQ(keyboard()->lists().recents().back(), "k99");
    // A new text pushes k99, the oldest, off the end, so k98 becomes last and the size stays 100.
    keyboard()->lists().recordTyped("new");
    EXPECT_EQ(keyboard()->lists().recents().size(), 100u);
    EXPECT_EQ(keyboard()->lists().recents().front(), "new");
    EXPECT_EQ(keyboard()->lists().recents().back(), "k98");
    // The store matches the list after each typed text, so every recordTyped writes at once.
    EXPECT_EQ(store().stringArrayForKey("historyCharacterArray"), keyboard()->lists().recents());
}

TEST_F(KeyboardListsTest, AStoredListKeepsOnlyItsNonEmptyStringsOnce) {
    // The stored array mixes a number, an empty string, a duplicate a and a nested array. Only the
    // first copy of each non-empty string is kept, giving [a, b].
    store().setObjectForKey(PlistValue(PlistValue::Array{
                                PlistValue("a"), PlistValue(3), PlistValue(""), PlistValue("b"),
                                PlistValue("a"), PlistValue(PlistValue::Array{})}),
                            "favoritesCharacterArray");
    // A value that is not an array gives an empty recently used list.
    store().setObjectForKey(PlistValue("not a list"), "historyCharacterArray");
    start();
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(keyboard()->lists().recents().empty());
}

TEST_F(KeyboardListsTest, TheTrashKeyAsksFirstAndClearsOnTheSecondTap) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y", "z"}), "historyCharacterArray");
    start();
    showHistory();
    ASSERT_TRUE(tapKey(""));
    wait(1.0);
    // After the first tap and a wait, the top line asks the question, and all three entries are
    // still held.
    EXPECT_EQ(keyboard()->chrome().topLabel()->text(), "Tap Trash Again To Clear Recents");
    EXPECT_EQ(keyboard()->lists().recents().size(), 3u);
    ASSERT_TRUE(tapKey(""));
    EXPECT_TRUE(keyboard()->lists().recents().empty());
    // The second tap clears both the list in memory and the stored array.
    EXPECT_EQ(store().stringArrayForKey("historyCharacterArray"), std::vector<std::string>{});
    wait(1.0);
    // Once the question is gone, the top line returns to the mode's own label and the grid has no
    // items.
    EXPECT_EQ(keyboard()->chrome().topLabel()->text(), "Recently Used");
    EXPECT_EQ(grid().numberOfItemsInSection(0), 0);
}

TEST_F(KeyboardListsTest, EveryWayOfWithdrawingTheConfirmationMakesTheNextTrashTapAFirstOne) {
    struct Case {
        const char* name;
        std::function<void()> withdraw;
    } cases[] = {
        {"another key", [this] { ASSERT_TRUE(tapKey("x")); }},
        {"the delete key", [this] { tapAt(centreOf(*keyboard()->chrome().backKey())); }},
        {"the favourites key and back",
         [this] {
             showFavorites();
             showHistory();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is re-seeded for every case, because a wrongly cleared list in one case would
        // otherwise spoil the next.
        store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "historyCharacterArray");
        store().synchronize();
        start();
        showHistory();
        ASSERT_TRUE(tapKey(""));
        wait(1.0);
        c.withdraw();
        wait(1.0);
        ASSERT_TRUE(tapKey(""));
        EXPECT_FALSE(keyboard()->lists().recents().empty());
        // The keyboard is stopped so the next case starts from a new one.
        stop();
    }
    // Pressing the history key again keeps the confirmation.
    start();
    showHistory();
    ASSERT_TRUE(tapKey(""));
    // Showing the history while it is already shown keeps the pending question, so the next tap
    // clears the list.
    showHistory();
    ASSERT_TRUE(tapKey(""));
    EXPECT_TRUE(keyboard()->lists().recents().empty());
}

TEST_F(KeyboardListsTest, HoldingAKeyMakesItTheLastFavouriteWithTheStarFeedback) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"\u00AE", "\u2139"}),
                            "favoritesCharacterArray");
    start();
    // Holding ® moves it to the end instead of adding a copy, so [®, ℹ] becomes [ℹ, ®].
    ASSERT_TRUE(holdKey("\u00AE"));
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"\u2139", "\u00AE"}));
    // "ℹ︎" with its variation selector is a favourite of its own beside "ℹ".
    ASSERT_TRUE(holdKey("\u2139\uFE0E"));
    EXPECT_EQ(keyboard()->lists().favorites(),
              (std::vector<std::string>{"\u2139", "\u00AE", "\u2139\uFE0E"}));
    // The store matches after each hold, so adding a favourite writes at once.
    EXPECT_EQ(store().stringArrayForKey("favoritesCharacterArray"),
              keyboard()->lists().favorites());
    // The held key flies into the favourites key, lit while it flies.
    EXPECT_EQ(keyboard()->chrome().favoritesKey()->imageForState(UIControlStateNormal)->name(),
              "StarOn");
    // The star key shows StarOn at once and reverts to Star within 0.3 seconds.
    wait(0.3);
    EXPECT_EQ(keyboard()->chrome().favoritesKey()->imageForState(UIControlStateNormal)->name(),
              "Star");
    // No tap was typed by the press.
    EXPECT_EQ(field_.text(), "");
}

TEST_F(KeyboardListsTest, TapsInTheEditingModeDeleteFavouritesAndTypeNothing) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"a", "b", "c"}), "favoritesCharacterArray");
    start();
    // In the editing mode a tap deletes the favourite, writes the store at once and types nothing.
    editFavorites();
    ASSERT_TRUE(tapKey("b"));
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(store().stringArrayForKey("favoritesCharacterArray"),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(field_.text(), "");
    wait(0.5);
    // The grid drops the deleted cell only after the wait.
    EXPECT_EQ(grid().numberOfItemsInSection(0), 2);
}

TEST_F(KeyboardListsTest, AReorderedListSurvivesARestart) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"a", "b", "c"}), "favoritesCharacterArray");
    start();
    keyboard()->setKeyboardState(KeyboardMode::FAVORITES_EDIT);
    // The grid source's callbacks are called in the order a drag makes them: can move, will move
    // from 0 to 2, then end of dragging.
    EXPECT_TRUE(keyboard()->gridSource().collectionViewCanMoveItemAtIndexPath(&grid(), {0, 0}));
    keyboard()->gridSource().collectionViewItemAtIndexPathWillMoveToIndexPath(&grid(), {0, 0},
                                                                              {0, 2});
    keyboard()->gridSource().collectionViewLayoutDidEndDraggingItemAtIndexPath(&grid(), nullptr,
                                                                               {0, 2});
    keyboard()->setKeyboardState(KeyboardMode::FAVORITES);
    // Outside the editing mode, items can no longer be moved.
    EXPECT_FALSE(keyboard()->gridSource().collectionViewCanMoveItemAtIndexPath(&grid(), {0, 0}));
    restart();
    // The new order survives a restart, so ending the drag or leaving the editing mode wrote it to
    // the store.
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(KeyboardListsTest, TheDeleteKeyDeletesAtOnceAndEveryThreeTenthsWhileHeld) {
    start();
    struct Case {
        const char* name;
        double hold;
        bool liftOutside;
        int deletions;
    } cases[] = {
        {"a short tap", 0.05, false, 1},
        {"one second", 1.0, false, 4},
        {"slid off and lifted outside", 0.4, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field_.clear();
        // Ten characters are set for each case, so the length left is 10 minus the deletions.
        field_.insertText("abcdefghij");
        UIButton& key = *keyboard()->chrome().backKey();
        driver_->down(centreOf(key));
        driver_->wait(c.hold);
        if (c.liftOutside) {
            driver_->move({10, 10});
        }
        driver_->up();
        // The 2-second wait would show any repeat that failed to stop.
        wait(2.0);
        EXPECT_EQ(field_.text().size(), 10u - static_cast<std::size_t>(c.deletions));
    }
    // A cancelled touch and a keyboard going away stop the repeat too.
    field_.clear();
    field_.insertText("abcdefghij");
    driver_->down(centreOf(*keyboard()->chrome().backKey()));
    // Only the deletion at the press happens, leaving 9 characters, and then 8 after the keyboard
    // goes away.
    driver_->cancel();
    wait(2.0);
    EXPECT_EQ(field_.text().size(), 9u);
    driver_->down(centreOf(*keyboard()->chrome().backKey()));
    keyboard()->viewWillDisappear(false);
    wait(2.0);
    EXPECT_EQ(field_.text().size(), 8u);
}

TEST_F(KeyboardListsTest, HoldingTheTrashKeyKeepsNoEmptyFavourite) {
    store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "historyCharacterArray");
    start();
    showHistory();
    ASSERT_TRUE(holdKey(""));
    wait(1.0);
    EXPECT_TRUE(keyboard()->lists().favorites().empty());
    // value_or lets the check pass whether the key is absent or holds an empty array.
    EXPECT_EQ(
        store().stringArrayForKey("favoritesCharacterArray").value_or(std::vector<std::string>{}),
        std::vector<std::string>{});
    // The check does not depend on holds being off, because holding a real key still adds it.
    ASSERT_TRUE(holdKey("x"));
    EXPECT_EQ(keyboard()->lists().favorites(), std::vector<std::string>{"x"});
}

TEST_F(KeyboardListsTest, EveryFavouriteOnTheScreenIsClearOfTheSideKeysAndTypesItsText) {
    // Enough favourites of different widths to fill every row to the grid's right edge,
    // and one long enough to take a whole row.
    std::vector<std::string> favourites;
    // The texts have different widths so that rows fill to the grid's right edge.
    for (const char* text : {"★", "→", "€", "®", "ab", "∑", "≈", "♥", "☀︎", "—", "©", "¶",
                             "±", "√", "∞", "§", "«»", "✓", "←", "↑", "↓",      "℃", "ω", "π"}) {
        favourites.emplace_back(text);
    }
    favourites.emplace_back(
        "a favourite long enough to take a whole row of the grid, and then some more");
    store().setObjectForKey(PlistValue::arrayOfStrings(favourites), "favoritesCharacterArray");
    start();
    showFavorites();
    ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    const UIView* holder = keyboard()->chrome().rightButtonHolderView();
    ASSERT_NE(holder, nullptr);
    // The side keys' holder is converted to window coordinates, in which every cell's frame is
    // compared below.
    const CGRect side = holder->convertRectToView(holder->bounds(), nullptr);
    ASSERT_GT(side.size.width, 0);

    for (const KeyboardMode mode : {KeyboardMode::FAVORITES_EDIT, KeyboardMode::FAVORITES}) {
        // On the first pass the edit key is always tapped, which enters editing. On the second
        // pass it is tapped only if the keyboard is not already back in the favourites.
        if (mode == KeyboardMode::FAVORITES_EDIT || keyboard()->keyboardState() != mode) {
            sendTap(keyboard()->chrome().favoriteEditKey());
            wait(0.3);
        }
        ASSERT_EQ(keyboard()->keyboardState(), mode);
        const auto keys = visibleKeys();
        ASSERT_GE(keys.size(), 12u);
        for (const auto& [path, text] : keys) {
            SCOPED_TRACE(text);
            const auto cell = grid().cellForItemAtIndexPath(path);
            const CGRect frame = cell->convertRectToView(cell->bounds(), nullptr);
            const CGRect visible = grid().convertRectToView(grid().bounds(), nullptr);
            // Cells scrolled out of sight are skipped. Every cell in sight must lie between the
            // left edge and the side keys.
            if (!CGRectIntersectsRect(frame, visible)) {
                continue;
            }
            EXPECT_LE(CGRectGetMaxX(frame), CGRectGetMinX(side));
            EXPECT_GE(CGRectGetMinX(frame), 0);
        }
    }

    // Every favourite wholly on the first screen types its own text when clicked.
    const CGRect visible = grid().convertRectToView(grid().bounds(), nullptr);
    int clicked = 0;
    for (const auto& [path, text] : visibleKeys()) {
        SCOPED_TRACE(text);
        const auto cell = grid().cellForItemAtIndexPath(path);
        const CGRect frame = cell->convertRectToView(cell->bounds(), nullptr);
        // Only cells wholly within the grid's height are tapped, since a partly hidden cell may
        // not take the tap.
        if (CGRectGetMinY(frame) < CGRectGetMinY(visible) ||
            CGRectGetMaxY(frame) > CGRectGetMaxY(visible)) {
            continue;
        }
        const std::string before = field_.text();
        ASSERT_TRUE(tapKey(text));
        wait(0.5);
        // Each tap appends exactly that favourite's text and leaves the keyboard in the
        // favourites.
        EXPECT_EQ(field_.text(), before + text);
        EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
        ++clicked;
    }
    EXPECT_GE(clicked, 12);
}
