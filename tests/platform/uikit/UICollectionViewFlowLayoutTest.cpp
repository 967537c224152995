/*
 * Checks the flow layout's geometry and bookkeeping against hand-worked frames. The table-driven
 * tests each build a CollectionViewHarness, write per-item sizes into its model, set direction,
 * spacing and insets on the layout, lay the window out and compare the attributes the layout
 * reports. Other tests cross-check the rectangle query against a scan of every item's frame and
 * count size requests around scrolling and invalidation. They also cover the itemSize fallback
 * with no delegate, settings loaded through key-value coding as a nib would load them, and the
 * hook that fires when a collection view takes or drops the layout.
 */
#include "uikit/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "UICollectionViewTestSupport.h"
#include "foundation/PlistValue.h"

namespace {

// One table row: the item sizes of each section, with the frames and content size the layout must
// produce for them; sizes and frames are indexed the same way.
struct PlacementCase {
    std::string name;
    UICollectionViewScrollDirection direction;
    UIEdgeInsets insets;
    // Item sizes per section.
    std::vector<std::vector<CGSize>> sizes;
    // Expected frames per section.
    std::vector<std::vector<CGRect>> frames;
    CGSize contentSize;
};

CGRect rect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
    return CGRectMake(x, y, w, h);
}

}  // namespace

// The view is 100 x 100, inter-item spacing 10, line spacing 5.
TEST(UICollectionViewFlowLayout, PlacesItemsInLinesSectionsAfterSections) {
    // Worked numbers for the first row: 30 + 10 + 30 = 70 fits in 100, but a third item would
    // reach 110, so the spare 40 widens the one gap and the second item lands at x 70. The next
    // line starts at 20 + 5 = 25 and centres the 10-high item at y 30. In the second row the lone
    // 120-wide item centres at (100 - 120) / 2 = -10, which stretches the content to 110 wide. In
    // the third row the insets leave 70, which 30 + 10 + 30 fills exactly, and the second section
    // starts at 5 + 20 + 15 + 5 = 45.
    const std::vector<PlacementCase> cases = {
        {"a line breaks when the next item does not fit; items centre across the line",
         UICollectionViewScrollDirectionVertical,
         {},
         {{{30, 20}, {30, 20}, {30, 20}, {30, 10}}},
         {{rect(0, 0, 30, 20), rect(70, 0, 30, 20), rect(0, 25, 30, 20), rect(40, 30, 30, 10)}},
         {100, 45}},
        {"an item wider than the line sits alone on its line, centred over both insets",
         UICollectionViewScrollDirectionVertical,
         {},
         {{{30, 20}, {120, 30}, {30, 20}}},
         {{rect(35, 0, 30, 20), rect(-10, 25, 120, 30), rect(0, 60, 30, 20)}},
         {110, 80}},
        {"insets surround each section; an item that fits exactly stays on the line",
         UICollectionViewScrollDirectionVertical,
         {5, 10, 15, 20},
         {{{30, 20}, {30, 20}}, {{40, 10}}},
         {{rect(10, 5, 30, 20), rect(50, 5, 30, 20)}, {rect(10, 45, 40, 10)}},
         {100, 70}},
        {"a section without items takes no room",
         UICollectionViewScrollDirectionVertical,
         {},
         {{{30, 20}}, {}, {{30, 20}}},
         {{rect(0, 0, 30, 20)}, {}, {rect(0, 20, 30, 20)}},
         {100, 40}},
        {"horizontally, items go top to bottom in columns",
         UICollectionViewScrollDirectionHorizontal,
         {},
         {{{20, 30}, {20, 40}, {30, 50}}},
         {{rect(0, 0, 20, 30), rect(0, 60, 20, 40), rect(25, 0, 30, 50)}},
         {55, 100}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Section counts come from the size table, so the model has exactly as many items as sizes
        // were given.
        std::vector<int> counts;
        for (const auto& section : test.sizes) {
            counts.push_back(static_cast<int>(section.size()));
        }
        // Items are numbered per section; the 100 x 100 frame fixes the line length that the
        // expected frames assume.
        CollectionViewHarness harness(ItemModel::numbered(counts), {{0, 0}, {100, 100}});
        for (std::size_t s = 0; s < test.sizes.size(); ++s) {
            for (std::size_t i = 0; i < test.sizes[s].size(); ++i) {
                // The layout asks the model for each item's size, so the sizes stored here are
                // what drive the geometry being checked.
                harness.model.sizes[{static_cast<long>(s), static_cast<long>(i)}] =
                    test.sizes[s][i];
            }
        }
        harness.layout->setScrollDirection(test.direction);
        harness.layout->setMinimumLineSpacing(5);
        harness.layout->setSectionInset(test.insets);
        // Invalidating after the setters makes the next layout pass rebuild from these settings
        // and from the sizes just stored.
        harness.layout->invalidateLayout();
        harness.window->layoutIfNeeded();

        // The loop walks the expected frames, so an empty section checks no item here but still
        // counts toward the content size checked below.
        for (std::size_t s = 0; s < test.frames.size(); ++s) {
            for (std::size_t i = 0; i < test.frames[s].size(); ++i) {
                const NSIndexPath path{static_cast<long>(s), static_cast<long>(i)};
                const auto attributes = harness.layout->layoutAttributesForItemAtIndexPath(path);
                ASSERT_TRUE(attributes) << "item " << i << " of section " << s;
                EXPECT_EQ(attributes->frame(), test.frames[s][i])
                    << "item " << i << " of section " << s;
                // Every item must be reported as a cell rather than as any other element category.
                EXPECT_EQ(attributes->representedElementCategory(),
                          UICollectionElementCategoryCell);
            }
        }
        // The layout's content size and the one the view took from it must agree after the layout
        // pass.
        EXPECT_EQ(harness.layout->collectionViewContentSize(), test.contentSize);
        EXPECT_EQ(harness.view->contentSize(), test.contentSize);
    }
}

namespace {

// One row of the justification table: every item is 10 deep across the line, so only the positions
// along the line vary.
struct LineCase {
    std::string name;
    UICollectionViewScrollDirection direction;
    UIEdgeInsets insets;
    // The items' lengths along the line; across it every item is 10 deep.
    std::vector<CGFloat> lengths;
    // Where each item starts along the line: x scrolling vertically, y horizontally.
    std::vector<CGFloat> starts;
};

}  // namespace

// The view is 100 x 100, inter-item spacing 10, line spacing 5, one section.
TEST(UICollectionViewFlowLayout, JustifiesEveryLineButTheSectionsLast) {
    // Worked numbers for the first row: 20 + 10 + 20 + 10 + 20 = 80, and a fourth item would reach
    // 110, so three items share the spare 100 - 60 = 40 over two gaps and land at 0, 40 and 80.
    // The last line keeps the minimum spacing, so its second item starts at 30. With insets of 10
    // and 20 a line runs from 10 to 80, so two 20-wide items get one gap of 30 and start at 10 and
    // 60. A lone 50 centres at 10 + (70 - 50) / 2 = 20. Horizontally, three items of 15 in 80
    // leave 35, split into gaps of 17.5.
    const std::vector<LineCase> cases = {
        {"a full line reaches from inset to inset; the last keeps the minimum spacing",
         UICollectionViewScrollDirectionVertical,
         {},
         {20, 20, 20, 20, 20},
         {0, 40, 80, 0, 30}},
        {"the room left over is shared evenly between the gaps, whatever the widths",
         UICollectionViewScrollDirectionVertical,
         {},
         {10, 30, 20, 50},
         {0, 30, 80, 0}},
        {"a line that fits exactly keeps the minimum spacing",
         UICollectionViewScrollDirectionVertical,
         {},
         {45, 45, 10},
         {0, 55, 0}},
        {"a line of one item is centred, unless it is the section's last",
         UICollectionViewScrollDirectionVertical,
         {},
         {60, 50, 70},
         {20, 25, 0}},
        {"a section of one line keeps the minimum spacing from the left",
         UICollectionViewScrollDirectionVertical,
         {},
         {20, 20},
         {0, 30}},
        {"with insets the full line runs from the left inset to the right one",
         UICollectionViewScrollDirectionVertical,
         {5, 10, 15, 20},
         {20, 20, 50, 20, 20},
         {10, 60, 20, 10, 40}},
        {"horizontally a full column runs from the top inset to the bottom one",
         UICollectionViewScrollDirectionHorizontal,
         {10, 0, 10, 0},
         {15, 15, 15, 15},
         {10, 42.5, 75, 10}},
        {"horizontally a column of one item is centred, the last from the top",
         UICollectionViewScrollDirectionHorizontal,
         {10, 0, 10, 0},
         {50, 50, 20},
         {25, 10, 70}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The direction picks which axis the line runs along: x when scrolling vertically, y when
        // scrolling horizontally.
        const bool vertical = test.direction == UICollectionViewScrollDirectionVertical;
        CollectionViewHarness harness(ItemModel::numbered({static_cast<int>(test.lengths.size())}),
                                      {{0, 0}, {100, 100}});
        for (std::size_t i = 0; i < test.lengths.size(); ++i) {
            // The depth across the line is fixed at 10, so only the lengths decide where each line
            // breaks.
            harness.model.sizes[{0, static_cast<long>(i)}] =
                vertical ? CGSizeMake(test.lengths[i], 10) : CGSizeMake(10, test.lengths[i]);
        }
        harness.layout->setScrollDirection(test.direction);
        harness.layout->setMinimumLineSpacing(5);
        harness.layout->setSectionInset(test.insets);
        harness.window->layoutIfNeeded();

        // Without this check, a row whose tables differ in length would skip items or read past
        // the end of the lengths.
        ASSERT_EQ(test.starts.size(), test.lengths.size());
        for (std::size_t i = 0; i < test.starts.size(); ++i) {
            const auto attributes =
                harness.layout->layoutAttributesForItemAtIndexPath({0, static_cast<long>(i)});
            ASSERT_TRUE(attributes) << "item " << i;
            const CGRect frame = attributes->frame();
            // Justified starts can be fractions such as 42.5, so the position is compared as a
            // double, while the length must come back exactly as it was given.
            EXPECT_DOUBLE_EQ(vertical ? frame.origin.x : frame.origin.y, test.starts[i])
                << "item " << i;
            EXPECT_EQ(vertical ? frame.size.width : frame.size.height, test.lengths[i])
                << "item " << i;
        }
    }
}

TEST(UICollectionViewFlowLayout, RectangleQueryFindsExactlyTheItemsItMeets) {
    // Twelve sections of 83 items (996 in all), each 40 high with a width drawn from 32 to 160,
    // give irregular lines spread over content more than 2000 high.
    std::vector<int> counts(12, 83);
    CollectionViewHarness harness(ItemModel::numbered(counts), {{0, 0}, {375, 220}});
    // A fixed seed keeps the widths, and so any failure, the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> width(32, 160);
    for (long s = 0; s < 12; ++s) {
        for (long i = 0; i < 83; ++i) {
            harness.model.sizes[{s, i}] = {static_cast<CGFloat>(width(random)), 40};
        }
    }
    harness.layout->setSectionInset({8, 4, 12, 4});
    harness.window->layoutIfNeeded();
    const CGSize content = harness.layout->collectionViewContentSize();
    // The query offsets below assume content tall enough to span several screens.
    ASSERT_GT(content.height, 2000);

    // The offsets cover the area above the content, its top, mid-line positions, its end and the
    // area past it; the first and last may meet no item, so an empty answer must match an empty
    // expectation.
    for (CGFloat y : {-50.0, 0.0, 517.5, 1234.0, content.height - 100, content.height + 10}) {
        const CGRect query = rect(60, y, 200, 220);
        SCOPED_TRACE("query at y " + std::to_string(y));
        // The expected set comes from asking for every item's frame one at a time and keeping
        // those that intersect the query.
        std::set<NSIndexPath> expected;
        for (long s = 0; s < 12; ++s) {
            for (long i = 0; i < 83; ++i) {
                const auto attributes = harness.layout->layoutAttributesForItemAtIndexPath({s, i});
                if (CGRectIntersectsRect(attributes->frame(), query)) {
                    expected.insert({s, i});
                }
            }
        }
        std::set<NSIndexPath> found;
        for (const auto& attributes : harness.layout->layoutAttributesForElementsInRect(query)) {
            // The set insert returns false on a repeat, which catches an item reported twice even
            // though the set alone would hide it.
            EXPECT_TRUE(found.insert(attributes.indexPath()).second) << "reported twice";
        }
        EXPECT_EQ(found, expected);
    }
}

TEST(UICollectionViewFlowLayout, AsksForSizesOncePerInvalidation) {
    // Twenty items at the model's default size; sizeQueries counts every size request the model
    // answers.
    CollectionViewHarness harness(ItemModel::numbered({20}));
    harness.window->layoutIfNeeded();
    const int asked = harness.model.sizeQueries;
    EXPECT_EQ(asked, 20);
    // Moving the offset triggers another layout pass, but that pass must reuse the computed
    // layout, so the count stays the same.
    harness.view->setContentOffset({0, 30});
    harness.window->layoutIfNeeded();
    EXPECT_EQ(harness.model.sizeQueries, asked) << "scrolling must not lay out again";

    // A width of 300 fills the 300-wide view, so each item sits on its own line and item 1 starts
    // at 40 + 10 = 50.
    harness.model.itemSize = {300, 40};
    harness.layout->invalidateLayout();
    harness.window->layoutIfNeeded();
    // Only the invalidation makes the layout ask again, once per item, which adds 20 more
    // requests.
    EXPECT_EQ(harness.model.sizeQueries, 2 * asked);
    EXPECT_EQ(harness.layout->layoutAttributesForItemAtIndexPath({0, 1})->frame(),
              rect(0, 50, 300, 40));
}

TEST(UICollectionViewFlowLayout, UsesItemSizeWithoutAFlowDelegate) {
    CollectionViewHarness harness(ItemModel::numbered({3}));
    // With no delegate there is no per-item size to ask for, so the layout uses itemSize.
    harness.view->setDelegate(nullptr);
    harness.layout->setItemSize({200, 30});
    harness.window->layoutIfNeeded();
    // Two 200-wide items plus spacing exceed 300, so item 1 sits alone on the second line, centred
    // at (300 - 200) / 2 = 50 and starting at y 30 + 10 = 40.
    EXPECT_EQ(harness.layout->layoutAttributesForItemAtIndexPath({0, 1})->frame(),
              rect(50, 40, 200, 30));
    // Index 3 is one past the three items, so no attributes come back.
    EXPECT_FALSE(harness.layout->layoutAttributesForItemAtIndexPath({0, 3}));
}

TEST(UICollectionViewFlowLayout, TakesItsValuesFromANib) {
    UICollectionViewFlowLayout layout;
    // Values arrive as plist values, the way nib properties do: a string names the direction,
    // numbers may be integer or real, and insets and sizes are arrays of four and two numbers.
    EXPECT_TRUE(layout.setValueForKey(PlistValue("horizontal"), "scrollDirection"));
    EXPECT_TRUE(layout.setValueForKey(PlistValue(4), "minimumInteritemSpacing"));
    EXPECT_TRUE(layout.setValueForKey(PlistValue(6.5), "minimumLineSpacing"));
    EXPECT_TRUE(layout.setValueForKey(PlistValue(PlistValue::Array{1, 2, 3, 4}), "sectionInset"));
    EXPECT_TRUE(layout.setValueForKey(PlistValue(PlistValue::Array{32, 40}), "itemSize"));
    EXPECT_EQ(layout.scrollDirection(), UICollectionViewScrollDirectionHorizontal);
    EXPECT_EQ(layout.minimumInteritemSpacing(), 4);
    EXPECT_EQ(layout.minimumLineSpacing(), 6.5);
    EXPECT_EQ(layout.sectionInset(), UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(layout.itemSize(), CGSizeMake(32, 40));

    // Each setter returns false for input it cannot read: an unknown direction name, an inset
    // array of the wrong length, or a string where a number is needed.
    EXPECT_FALSE(layout.setValueForKey(PlistValue("diagonal"), "scrollDirection"));
    EXPECT_FALSE(layout.setValueForKey(PlistValue(PlistValue::Array{1, 2}), "sectionInset"));
    EXPECT_FALSE(layout.setValueForKey(PlistValue("wide"), "minimumLineSpacing"));
}

namespace {

// Records the collection view each time the hook fires, so the test can check both when it fires
// and what collectionView() returns at that moment.
class WatchingLayout : public UICollectionViewFlowLayout {
public:
    std::vector<UICollectionView*> seen;

protected:
    void collectionViewDidChange() override { seen.push_back(collectionView()); }
};

}  // namespace

TEST(UICollectionViewFlowLayout, LearnsWhenItIsAttachedAndDetached) {
    auto layout = std::make_shared<WatchingLayout>();
    // Building the view with the layout attaches it immediately, firing the hook once with the new
    // view.
    auto view = std::make_shared<UICollectionView>(CGRect{{0, 0}, {100, 100}}, layout);
    ASSERT_EQ(layout->seen.size(), 1u);
    EXPECT_EQ(layout->seen[0], view.get());
    EXPECT_EQ(layout->collectionView(), view.get());

    // Replacing the layout detaches the old one: its hook fires again and reports no view.
    view->setCollectionViewLayout(std::make_shared<UICollectionViewFlowLayout>());
    ASSERT_EQ(layout->seen.size(), 2u);
    EXPECT_EQ(layout->seen[1], nullptr);
    EXPECT_EQ(layout->collectionView(), nullptr);
}
