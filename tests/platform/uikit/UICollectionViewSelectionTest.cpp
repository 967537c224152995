/*
 * Drives a collection view with simulated touches to check when a touch on an item highlights and
 * selects it, and when it must not. The cases are a plain tap, a long press that claims the touch,
 * a drag that scrolls the grid, and a tap that only stops a running deceleration; the model
 * records each selection the view reports.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UICollectionViewTestSupport.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UITouchDriver.h"

// Items are 50 x 40 with spacing 10 in a 300 x 200 view at the window's origin: five to
// a line, a line every 50.

TEST(UICollectionViewSelection, ATapHighlightsAndSelectsTheItem) {
    CollectionViewHarness harness(ItemModel::numbered({40}));
    UITouchDriver finger(*harness.window);
    const auto cell = harness.cell(7);
    ASSERT_TRUE(cell);

    // Item 7 is the third item of the second line, spanning y 50 to 90, and this point lies on it.
    // The highlight shows at once, but selection waits for the finger to lift.
    finger.down({145, 65});
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(harness.model.selections.empty());
    finger.wait(0.1);
    finger.up();
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->touchesEnded, 1) << "the cell saw the touch and passed it on";
    const std::vector<NSIndexPath> selected{{0, 7}};
    ASSERT_EQ(harness.model.selections, selected);
    EXPECT_EQ(harness.view->indexPathsForSelectedItems(), selected);

    finger.tap({15, 15});
    EXPECT_FALSE(cell->isSelected()) << "one item is selected at a time";
    EXPECT_TRUE(harness.cell(0)->isSelected());
    // x 55 falls in the gap after item 0, so no selection is reported and the count stays at two.
    finger.tap({55, 15});
    EXPECT_EQ(harness.model.selections.size(), 2u) << "a tap on a gap selects nothing";
}

TEST(UICollectionViewSelection, NothingIsSelectedWhenALongPressTookTheTouch) {
    CollectionViewHarness harness(ItemModel::numbered({40}));
    auto longPress = std::make_shared<UILongPressGestureRecognizer>();
    int pressed = 0;
    longPress->addAction([&](UIGestureRecognizer* recognizer) {
        pressed += recognizer->state() == UIGestureRecognizerStateBegan;
    });
    harness.view->addGestureRecognizer(longPress);
    UITouchDriver finger(*harness.window);
    const auto cell = harness.cell(7);

    finger.down({145, 65});
    EXPECT_TRUE(cell->isHighlighted());
    // Waiting 0.7 s lets the long press begin, as the pressed count checks, and the press then
    // takes the touch away from the view.
    finger.wait(0.7);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(cell->isHighlighted()) << "the press cancelled the view's touch";
    finger.up();
    EXPECT_TRUE(harness.model.selections.empty());
    EXPECT_FALSE(cell->isSelected());
}

TEST(UICollectionViewSelection, NothingIsSelectedAfterTheFingerScrolled) {
    CollectionViewHarness harness(ItemModel::numbered({400}));
    UITouchDriver finger(*harness.window);
    const auto cell = harness.cell(7);

    finger.down({145, 165});
    // The drag moves the finger 100 points up in ten steps, which scrolls the grid instead of
    // selecting.
    finger.drag({145, 65}, 10, 0.3);
    finger.up();
    EXPECT_GT(harness.view->contentOffset().y, 50) << "the finger scrolled the grid";
    EXPECT_TRUE(harness.model.selections.empty());
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(cell->isSelected());
    NSRunLoop::mainRunLoop().advance(3);
}

TEST(UICollectionViewSelection, ATapThatStopsTheScrollingSelectsNothing) {
    CollectionViewHarness harness(ItemModel::numbered({400}));
    UITouchDriver finger(*harness.window);
    finger.down({145, 180});
    // Moving 160 points in 0.08 s is fast enough to leave the grid decelerating after the finger
    // lifts.
    finger.drag({145, 20}, 4, 0.08);
    finger.up();
    ASSERT_TRUE(harness.view->isDecelerating()) << "a flick leaves the grid moving";

    // This first tap is spent stopping the motion; only the second tap, on a grid at rest,
    // selects.
    finger.tap({145, 100});
    EXPECT_FALSE(harness.view->isDecelerating());
    EXPECT_TRUE(harness.model.selections.empty());
    finger.tap({145, 100});
    EXPECT_EQ(harness.model.selections.size(), 1u) << "a tap on a still grid selects";
}
