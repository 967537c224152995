/*
 * Tests how a collection view applies updates. Each test edits the model in the harness, tells the
 * view which index paths were deleted or inserted, then checks cells, frames and completions.
 * Inside performBatchUpdatesCompletion, surviving cells keep their item and animate from their old
 * frame to the new one. Inserted cells fade in, and deleted cells fade out before going to the
 * reuse pool. The completion runs once the main run loop has advanced past the animation. A count
 * that does not match the model throws std::logic_error, and the view reloads at the next layout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "UICollectionViewTestSupport.h"
#include "uikit/UIViewAnimationContext.h"

// Items are 50 x 40 with spacing 10 in a 300 x 200 view: five to a line, a line every 50;
// a full line spreads its items 62.5 apart, the last line keeps them 60 apart.

TEST(UICollectionViewBatchUpdates, MovesSurvivingCellsToTheirNewPlaces) {
    // Ten items fill two lines of five. Former items 1 to 5 each move back one place, so former
    // item 5 goes from (0, 50) on the second line to the end of the first.
    CollectionViewHarness harness(ItemModel::numbered({10}));
    auto& view = *harness.view;
    std::vector<std::shared_ptr<ItemCell>> before;
    for (long item = 0; item < 10; ++item) {
        before.push_back(harness.cell(item));
        ASSERT_TRUE(before.back());
    }
    std::optional<bool> finished;
    view.performBatchUpdatesCompletion(
        [&] {
            // Item 0 goes to the place after item 5: it is deleted and a new item inserted.
            auto& items = harness.model.sections[0];
            items.erase(items.begin());
            items.insert(items.begin() + 5, 100);
            view.deleteItemsAtIndexPaths({{0, 0}});
            view.insertItemsAtIndexPaths({{0, 5}});
        },
        [&](bool done) { finished = done; });

    EXPECT_EQ(view.numberOfItemsInSection(0), 10);
    for (long item = 1; item <= 5; ++item) {
        SCOPED_TRACE("former item " + std::to_string(item));
        const auto cell = harness.cell(item - 1);
        EXPECT_EQ(cell, before[static_cast<std::size_t>(item)]) << "the cell stays with its item";
        EXPECT_EQ(cell->frame(), view.layoutAttributesForItemAtIndexPath({0, item - 1})->frame());
        const CGFloat pitch = item < 5 ? 62.5 : 60;
        EXPECT_EQ(cell->presentationFrame(),
                  CGRectMake(static_cast<CGFloat>(item % 5) * pitch,
                             static_cast<CGFloat>(item / 5 * 50), 50, 40))
            << "it starts moving from where it was";
    }
    const auto inserted = harness.cell(5);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->shownItem, 100);
    EXPECT_EQ(inserted->presentationAlpha(), 0) << "an inserted item fades in";
    // The deleted cell stays a subview, its alpha already set to 0, until its fade ends.
    EXPECT_EQ(before[0]->superview(), &view) << "a deleted cell fades out before it goes";
    EXPECT_EQ(before[0]->alpha(), 0);

    // Two steps of 0.2: the completion has not run after the first and has run with true after the
    // second.
    NSRunLoop::mainRunLoop().advance(0.2);
    EXPECT_FALSE(finished) << "the completion waits for the animation";
    NSRunLoop::mainRunLoop().advance(0.2);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(*finished);
    EXPECT_EQ(UIViewAnimationContext::current().runningAnimationCount(), 0u);
    EXPECT_EQ(before[0]->superview(), nullptr) << "the deleted cell went to the reuse pool";
    EXPECT_EQ(inserted->presentationAlpha(), 1);
    for (long item = 0; item < 10; ++item) {
        EXPECT_EQ(harness.cell(item)->shownItem, harness.model.item({0, item}));
        EXPECT_EQ(harness.cell(item)->presentationFrame(),
                  view.layoutAttributesForItemAtIndexPath({0, item})->frame());
    }
}

TEST(UICollectionViewBatchUpdates, ReportsAMismatchedCountAndReloads) {
    CollectionViewHarness harness(ItemModel::numbered({10, 4}));
    auto& view = *harness.view;
    try {
        view.performBatchUpdatesCompletion(
            [&] {
                // The model loses two items but only one deletion is told.
                auto& items = harness.model.sections[1];
                items.erase(items.begin(), items.begin() + 2);
                view.deleteItemsAtIndexPaths({{1, 0}});
            },
            nullptr);
        FAIL() << "a mismatched update passed";
    } catch (const std::logic_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("section 1"), std::string::npos) << message;
        // Section 1 had 4 items, and the one deletion told leaves 3 expected against the 2 the
        // model now has.
        EXPECT_NE(message.find("has 2 items"), std::string::npos) << message;
        EXPECT_NE(message.find("3 items are expected"), std::string::npos) << message;
    }
    harness.window->layoutIfNeeded();
    EXPECT_EQ(view.numberOfItemsInSection(1), 2);
    EXPECT_EQ(harness.cell(1, 1)->shownItem, harness.model.item({1, 1}));
    // After the reload there are 10 + 2 = 12 cell views, one for each item.
    EXPECT_EQ(harness.cellViews(), 12u);
}

TEST(UICollectionViewBatchUpdates, DeletesOnItsOwnAndReportsItemsOutOfRange) {
    CollectionViewHarness harness(ItemModel::numbered({6}));
    auto& view = *harness.view;
    auto& items = harness.model.sections[0];
    items.erase(items.begin() + 2);
    // A deletion outside a batch applies at once, so the item that was at index 3 now shows at
    // index 2.
    view.deleteItemsAtIndexPaths({{0, 2}});
    EXPECT_EQ(view.numberOfItemsInSection(0), 5);
    EXPECT_EQ(harness.cell(2)->shownItem, 3);

    items.push_back(50);
    // Index 9 is past the six items, so the insertion throws; the following layout reloads from
    // the model and picks up the item 50.
    EXPECT_THROW(view.insertItemsAtIndexPaths({{0, 9}}), std::logic_error);
    harness.window->layoutIfNeeded();
    EXPECT_EQ(view.numberOfItemsInSection(0), 6);
    EXPECT_EQ(harness.cell(5)->shownItem, 50);
}

TEST(UICollectionViewBatchUpdates, AnEmptyBatchLaysOutAgain) {
    CollectionViewHarness harness(ItemModel::numbered({6}));
    const int asked = harness.model.sizeQueries;
    harness.model.itemSize = {120, 40};
    bool completed = false;
    harness.view->performBatchUpdatesCompletion(nullptr, [&](bool) { completed = true; });
    // An empty batch still asks the model for each of the six sizes again. At 120 wide only two
    // items fit in 300 (120 + 10 + 120 = 250), so item 2 opens the second line at (0, 50).
    EXPECT_EQ(harness.model.sizeQueries, asked + 6);
    EXPECT_EQ(harness.cell(2)->frame(), CGRectMake(0, 50, 120, 40));
    NSRunLoop::mainRunLoop().advance(0.5);
    EXPECT_TRUE(completed);
}
