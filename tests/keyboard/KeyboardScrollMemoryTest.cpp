/*
 * Tests scroll memory through the whole keyboard. The grid is scrolled, viewWillDisappear records
 * the position, and a restart shows where the grid reopens. The helpers read and write
 * lastVisibleSection, lastVisibleItem and lastKeyboardState directly, synchronizing after each
 * write so the next start reads them. The return is checked through the content offset and the top
 * visible key after advancing the virtual clock.
 */
#include <algorithm>

#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"

class KeyboardScrollMemoryTest : public KeyboardTestFixture {
protected:
    void scrollTo(NSIndexPath path) {
        grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
            path, UICollectionViewScrollPositionTop, false);
        // The scroll is not animated, and wait(0) lets pending run loop work settle before visible
        // items are read.
        wait(0);
    }

    // Returns both numbers as a path, or nullopt when either is missing; a lone value or a
    // non-integer value also fails the check.
    std::optional<NSIndexPath> storedPosition() {
        const auto section = store().objectForKey("lastVisibleSection");
        const auto item = store().objectForKey("lastVisibleItem");
        if (!section || !item) {
            EXPECT_EQ(section.has_value(), item.has_value());
            return std::nullopt;
        }
        EXPECT_TRUE(section->isInteger());
        EXPECT_TRUE(item->isInteger());
        return NSIndexPath{static_cast<long>(*section->asInteger()),
                           static_cast<long>(*item->asInteger())};
    }

    // A nullopt argument writes nullopt for that key, which removes it.
    void storePosition(std::optional<long> section, std::optional<long> item) {
        auto number = [](std::optional<long> n) {
            return n ? std::optional<PlistValue>(PlistValue(*n)) : std::nullopt;
        };
        store().setObjectForKey(number(section), "lastVisibleSection");
        store().setObjectForKey(number(item), "lastVisibleItem");
        store().synchronize();
    }

    void storeMode(const char* mode) {
        store().setObjectForKey(PlistValue(mode), "lastKeyboardState");
        store().synchronize();
    }

    // Relies on visibleKeys listing the topmost key first and on at least one key being shown.
    NSIndexPath topVisibleKey() const { return visibleKeys().front().first; }
};

TEST_F(KeyboardScrollMemoryTest, RecordsTheSmallestSectionAndTheSmallestItemSeparately) {
    start();
    // The end of the operators and the start of the next section: the start of the
    // operators is recorded, not the first key on screen.
    scrollTo({3, 290});
    const auto visible = grid().indexPathsForVisibleItems();
    ASSERT_TRUE(std::any_of(visible.begin(), visible.end(),
                            [](const NSIndexPath& p) { return p.section == 4; }));
    ASSERT_GT(topVisibleKey().item, 0);
    ASSERT_EQ(topVisibleKey().section, 3);
    keyboard()->viewWillDisappear(false);
    EXPECT_EQ(storedPosition(), (NSIndexPath{3, 0}));

    // One section on screen: its first visible key.
    scrollTo({3, 100});
    const NSIndexPath top = topVisibleKey();
    ASSERT_EQ(top.section, 3);
    ASSERT_GT(top.item, 90);
    for (const auto& [path, text] : visibleKeys()) {
        ASSERT_EQ(path.section, 3);
    }
    keyboard()->viewWillDisappear(false);
    EXPECT_EQ(storedPosition(), top);
}

TEST_F(KeyboardScrollMemoryTest, ReopensWhereTheCatalogueWasLeftAfterATenthOfASecond) {
    start();
    scrollTo({9, 0});
    // initialScrollDone is set at once, but the offset stays 0 at 0.05 s; by 0.11 s, past a tenth
    // of a second, section 9 is at the top.
    restart();
    EXPECT_TRUE(keyboard()->initialScrollDone());
    EXPECT_EQ(grid().contentOffset().y, 0);
    wait(0.05);
    EXPECT_EQ(grid().contentOffset().y, 0);
    wait(0.06);
    EXPECT_EQ(topVisibleKey(), (NSIndexPath{9, 0}));

    // Later layout passes never read the store again.
    storePosition(2, 0);
    keyboard()->view()->setNeedsLayout();
    keyboard()->view()->layoutIfNeeded();
    wait(0.2);
    EXPECT_EQ(topVisibleKey(), (NSIndexPath{9, 0}));
}

TEST_F(KeyboardScrollMemoryTest, AFirstStartHasNothingToReturnTo) {
    start();
    wait(0.2);
    EXPECT_TRUE(keyboard()->initialScrollDone());
    EXPECT_EQ(grid().contentOffset().y, 0);
    EXPECT_EQ(storedPosition(), std::nullopt);
}

TEST_F(KeyboardScrollMemoryTest, AnEmptyGridRemovesTheStoredPositionButNotTheRememberedOne) {
    start();
    scrollTo({7, 0});
    // Leaving the catalogue for the favourites records its position, {7, 0}.
    sendTap(keyboard()->chrome().favoritesKey());
    wait(0.3);
    ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    EXPECT_EQ(storedPosition(), (NSIndexPath{7, 0}));

    // Disappearing on the empty favourites grid removes the stored keys. Returning to all
    // characters still lands on {7, 0}, so the keyboard holds the position apart from the store.
    keyboard()->viewWillDisappear(false);
    EXPECT_FALSE(store().objectForKey("lastVisibleSection"));
    EXPECT_FALSE(store().objectForKey("lastVisibleItem"));

    sendTap(keyboard()->chrome().allCharsKey());
    wait(0.3);
    EXPECT_EQ(topVisibleKey(), (NSIndexPath{7, 0}));
}

// A position in the catalogue that it no longer shows (a shorter section, fewer sections)
// is brought within the keys shown; in the lists, where a position means nothing after the
// list changed, the grid stays at the top.
TEST_F(KeyboardScrollMemoryTest, TheReturnStaysWithinTheGridShown) {
    struct Case {
        const char* name;
        const char* mode;
        std::optional<long> section, item;
        std::optional<NSIndexPath> top;      // the key at the top after the return
        std::optional<NSIndexPath> visible;  // or a key shown, at the end of the grid
    } cases[] = {
        {"within the catalogue", "NORMAL", 6, 0, NSIndexPath{6, 0}, std::nullopt},
        {"beyond the sections", "NORMAL", 12, 0, std::nullopt, NSIndexPath{11, 12}},
        {"beyond the section's keys", "NORMAL", 11, 13, std::nullopt, NSIndexPath{11, 12}},
        {"a negative section", "NORMAL", -1, 0, NSIndexPath{0, 0}, std::nullopt},
        {"a negative item", "NORMAL", 6, -1, NSIndexPath{6, 0}, std::nullopt},
        {"the catalogue's section in the recently used list", "HISTORY", 9, 0, std::nullopt,
         std::nullopt},
        {"an item beyond the recently used list and its trash key", "HISTORY", 0, 4, std::nullopt,
         std::nullopt},
        {"only one of the two", "NORMAL", 6, std::nullopt, std::nullopt, std::nullopt},
    };
    // Each case rewrites the recently used list with three characters, the mode and the position,
    // then starts and stops its own keyboard, so no case sees the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setObjectForKey(PlistValue::arrayOfStrings({"\u00AE", "\u00A9", "\u2122"}),
                                "historyCharacterArray");
        storeMode(c.mode);
        storePosition(c.section, c.item);
        start();
        wait(0.2);
        // Three outcomes: a given key at the top, a given key shown after scrolling near the end
        // of the grid, or no scroll at all.
        if (c.top) {
            EXPECT_EQ(topVisibleKey(), *c.top);
        } else if (c.visible) {
            EXPECT_GT(grid().contentOffset().y, 0);
            const auto shown = grid().indexPathsForVisibleItems();
            EXPECT_NE(std::find(shown.begin(), shown.end(), *c.visible), shown.end());
        } else {
            EXPECT_EQ(grid().contentOffset().y, 0);
        }
        stop();
    }
}

TEST_F(KeyboardScrollMemoryTest, APositionOutsideTheRestoredModeWaitsForTheCatalogue) {
    // A catalogue position stored with the recently used mode is not applied there; it is applied
    // once all characters are shown.
    storeMode("HISTORY");
    storePosition(9, 0);
    start();
    wait(0.2);
    EXPECT_EQ(grid().contentOffset().y, 0);
    sendTap(keyboard()->chrome().allCharsKey());
    wait(0.3);
    EXPECT_EQ(topVisibleKey(), (NSIndexPath{9, 0}));
}
