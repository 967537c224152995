/*
 * Checks a key query against a running keyboard built by the test fixture. It checks that visible
 * keys, texts at index paths and keys under points agree with the grid's cells. It also covers
 * places where no key is found, a query kept after the keyboard stops, and a tapped recent key
 * that keeps its place and width until the recents are shown again. The fixture's tap, wait and
 * store helpers drive each test.
 */
#include "keyboard/KeyboardKeyQuery.h"

#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"

class KeyboardKeyQueryTest : public KeyboardTestFixture {
protected:
    // A fresh query is taken on each call, so every check sees the keyboard as it is at that
    // moment.
    KeyboardKeyQuery query() const { return keyboard()->keyQuery(); }
    CGPoint centreInKeyboard(const CGRect& frame) const {
        return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    }
    void showHistory() {
        sendTap(keyboard()->chrome().historyKey());
        wait(0.3);
    }
};

TEST_F(KeyboardKeyQueryTest, TellsEachVisibleKeyByTheKeyboardsRuleWhereItsCellIs) {
    start();
    const std::vector<KeyboardKey> keys = query().visibleKeys();
    ASSERT_FALSE(keys.empty());
    for (const KeyboardKey& key : keys) {
        SCOPED_TRACE(key.text);
        EXPECT_EQ(query().textAt(key.indexPath), key.text);
        EXPECT_EQ(keyboard()->keyQuery().textAt(key.indexPath), key.text);
        const auto cell = grid().cellForItemAtIndexPath(key.indexPath);
        ASSERT_NE(cell, nullptr);
        // Key frames are in the keyboard's root view coordinates, so the cell's bounds are
        // converted to that view before comparing.
        EXPECT_EQ(key.frame, cell->convertRectToView(cell->bounds(), keyboard()->view().get()));
        const std::optional<KeyboardKey> under = query().keyAt(centreInKeyboard(key.frame));
        ASSERT_TRUE(under);
        EXPECT_EQ(*under, key);
        EXPECT_EQ(under->frame, key.frame);
    }
    // visibleKeys are expected in index-path order.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.indexPath < b.indexPath;
    }));
}

TEST_F(KeyboardKeyQueryTest, APlaceTheModeShowsNoKeyAtHasNoText) {
    // Recents are stored before start so the keyboard reads them when it loads.
    store().setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "historyCharacterArray");
    start();
    for (const NSIndexPath& path :
         {NSIndexPath{-1, 0}, NSIndexPath{0, -1}, NSIndexPath{0, 100000}, NSIndexPath{9999, 0}}) {
        SCOPED_TRACE(std::to_string(path.section) + "," + std::to_string(path.item));
        EXPECT_EQ(query().textAt(path), std::nullopt);
    }
    showHistory();
    EXPECT_EQ(query().mode(), KeyboardMode::HISTORY);
    EXPECT_EQ(query().textAt({0, 1}), "y");
    // The trash key types nothing; past it there is no key.
    EXPECT_EQ(query().textAt({0, 2}), "");
    EXPECT_EQ(query().textAt({0, 3}), std::nullopt);
    EXPECT_EQ(query().textAt({1, 0}), std::nullopt);
}

TEST_F(KeyboardKeyQueryTest, NoKeyIsFoundOffTheGridOrUnderTheComposer) {
    start();
    UIView* root = keyboard()->view().get();
    // The globe key lies off the grid, so no key is found at its centre.
    EXPECT_EQ(query().keyAt(centreInKeyboard(keyboard()->chrome().globeKey()->convertRectToView(
                  keyboard()->chrome().globeKey()->bounds(), root))),
              std::nullopt);
    EXPECT_EQ(query().keyAt(CGPointMake(-50, -50)), std::nullopt);

    // The composer opens over the grid and covers some of its keys.
    sendTap(keyboard()->chrome().customCharButton());
    wait(0.3);
    const auto& editor = keyboard()->characterEditor();
    const CGRect covered = editor->convertRectToView(editor->bounds(), root);
    long hidden = 0;
    for (const KeyboardKey& key : query().visibleKeys()) {
        const CGPoint centre = centreInKeyboard(key.frame);
        if (CGRectContainsPoint(covered, centre)) {
            SCOPED_TRACE(key.text);
            EXPECT_EQ(query().keyAt(centre), std::nullopt);
            ++hidden;
        }
    }
    // At least one key must lie under the composer, or the loop above would check nothing.
    EXPECT_GT(hidden, 0);
}

TEST_F(KeyboardKeyQueryTest, AQueryKeptAfterTheKeyboardWentAnswersNothing) {
    start();
    // The kept copy outlives the keyboard; once stopped, it reports the normal mode and finds no
    // key.
    const KeyboardKeyQuery kept = query();
    stop();
    EXPECT_EQ(kept.mode(), KeyboardMode::NORMAL);
    EXPECT_EQ(kept.textAt({0, 0}), std::nullopt);
    EXPECT_TRUE(kept.visibleKeys().empty());
    EXPECT_EQ(kept.keyAt(CGPointMake(10, 10)), std::nullopt);
}

TEST_F(KeyboardKeyQueryTest, ATypedRecentKeyKeepsItsPlaceAndItsSizeUntilTheListIsShownAgain) {
    // Twenty stars make a key text long enough to give a cell far wider than a single character.
    const std::string stars =
        "\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605"
        "\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605";
    store().setObjectForKey(PlistValue::arrayOfStrings({stars, "a"}), "historyCharacterArray");
    // A wide keyboard of 700 by 260 leaves room for the long key on the line.
    start({700, 260});
    showHistory();
    const auto wide = grid().cellForItemAtIndexPath({0, 0});
    ASSERT_NE(wide, nullptr);
    const CGFloat wideWidth = wide->frame().size.width;
    ASSERT_GT(wideWidth, 100);

    ASSERT_TRUE(tapKey("a"));
    wait(0.3);
    EXPECT_EQ(field_.text(), "a");
    // Typing moves "a" to the front of the recents list, but the grid shown keeps the order it
    // already had.
    EXPECT_EQ(keyboard()->lists().recents(), (std::vector<std::string>{"a", stars}));
    // The keys stay where the finger found them: measuring them again keeps each key's
    // size with its text.
    UIViewControllerTransitionCoordinator coordinator;
    // A size transition makes the grid measure its keys again.
    keyboard()->viewWillTransitionToSizeWithTransitionCoordinator({700, 260}, &coordinator);
    wait(0);
    EXPECT_EQ(query().textAt({0, 0}), stars);
    EXPECT_EQ(labelOfKey(grid().cellForItemAtIndexPath({0, 0}))->text(), stars);
    // After measuring again, item 0 still holds the stars at their earlier width, so the size
    // stays with the text rather than the place.
    EXPECT_EQ(grid().cellForItemAtIndexPath({0, 0})->frame().size.width, wideWidth);
    ASSERT_TRUE(tapKey(stars));
    EXPECT_EQ(field_.text(), "a" + stars);

    // Shown again, the list is in its new order.
    showFavorites();
    showHistory();
    EXPECT_EQ(query().textAt({0, 0}), stars);
    EXPECT_EQ(query().textAt({0, 1}), "a");
}
