/*
 * Exercises the collection view through a CollectionViewHarness whose model numbers its items and
 * counts how often it is asked. The tests cover cell reuse while scrolling, reloading, offset
 * clamping when content shrinks, hit testing, scrolling to an item with and without animation, and
 * cells loaded from nibs. The selected and highlighted backgrounds are checked on a bare cell. A
 * whole grid, with its flow layout, data source and delegate, is built from a nib description
 * through an owner that takes the outlet.
 */
#include "uikit/UICollectionView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "UICollectionViewTestSupport.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

// Items are 50 x 40 with spacing 10 in a 300 x 200 view: five to a line, a line every 50.

TEST(UICollectionView, KeepsOnlyCellsNearTheVisibleAreaWhileScrolling) {
    CollectionViewHarness harness(ItemModel::numbered({1000}));
    auto& view = *harness.view;
    // 200 visible plus 50 on each side meets at most 7 lines of 5.
    const std::size_t allowed = 35;
    // Two hundred lines of 50, less the final spacing, make content 9990 high, so the end offset
    // is 9990 - 200 = 9790.
    const CGFloat end = view.maximumContentOffset().y;
    ASSERT_GT(end, 9000);
    // A step of 37 is not a multiple of the 50-point line pitch, so the offsets fall at many
    // different points within a line.
    for (CGFloat y = 0; y <= end; y += 37) {
        view.setContentOffset({0, y});
        harness.window->layoutIfNeeded();
        ASSERT_LE(harness.cellViews(), allowed) << "at offset " << y;
        const auto visible = view.indexPathsForVisibleItems();
        ASSERT_FALSE(visible.empty()) << "at offset " << y;
        for (const NSIndexPath& path : visible) {
            const auto cell = harness.cell(path.item);
            ASSERT_TRUE(cell);
            // Each visible cell must show the item at its index path and sit exactly at the
            // layout's frame, which fails if a reused cell kept an old item.
            ASSERT_EQ(cell->shownItem, harness.model.item(path)) << "at offset " << y;
            ASSERT_EQ(cell->frame(), view.layoutAttributesForItemAtIndexPath(path)->frame());
            ASSERT_TRUE(CGRectIntersectsRect(cell->frame(), view.bounds()));
        }
    }
    // The cells made over the whole run stay within the live limit plus a few spares, so cells
    // were reused rather than made anew.
    EXPECT_LE(ItemCell::made, static_cast<int>(allowed) + 5);
    EXPECT_GT(harness.model.configured, 900) << "every item was shown once at least";
    // The first visible cell at the end has been reused and configured for its item.
    const auto last = harness.cell(999);
    ASSERT_TRUE(last);
    EXPECT_GT(last->reuses, 0);
    EXPECT_EQ(last->shownItem, 999);
}

TEST(UICollectionView, ReloadDataAsksAgainAndReconfiguresCells) {
    CollectionViewHarness harness(ItemModel::numbered({8}));
    // A selection made before the reload must not survive it.
    harness.view->selectItemAtIndexPathAnimatedScrollPosition({0, 2}, false,
                                                              UICollectionViewScrollPositionNone);
    harness.model.sections = {{70, 71, 72}, {80}};
    harness.view->reloadData();
    // Right after reloadData the old cells are gone, and no new ones exist until the next layout
    // pass.
    EXPECT_EQ(harness.view->cellForItemAtIndexPath({0, 0}), nullptr);
    harness.window->layoutIfNeeded();
    EXPECT_EQ(harness.view->numberOfSections(), 2);
    EXPECT_EQ(harness.view->numberOfItemsInSection(0), 3);
    EXPECT_EQ(harness.view->numberOfItemsInSection(1), 1);
    // Four items across two sections give exactly four cell views.
    EXPECT_EQ(harness.cellViews(), 4u);
    EXPECT_EQ(harness.cell(2)->shownItem, 72);
    // cell takes the item and then the section, so this is the only item of section 1, shown as
    // 80.
    EXPECT_EQ(harness.cell(0, 1)->shownItem, 80);
    EXPECT_TRUE(harness.view->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(harness.cell(2)->isSelected());
}

TEST(UICollectionView, ContentThatShrinksBringsTheOffsetBackToItsNewEnd) {
    CollectionViewHarness harness(ItemModel::numbered({200}));
    // Starting far down the 200-item content means every shrink below has to pull the offset back.
    harness.view->setContentOffset({0, 1500});
    harness.window->layoutIfNeeded();
    struct Case {
        int items;
        CGFloat offset;
    };
    // 5 items a line, lines of 40 with 10 between, in a view 200 high.
    const Case cases[] = {{100, 790}, {7, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        harness.model.sections = ItemModel::numbered({c.items});
        harness.view->reloadData();
        harness.window->layoutIfNeeded();
        EXPECT_EQ(harness.view->contentOffset().y, c.offset);
        EXPECT_EQ(harness.view->indexPathsForVisibleItems().empty(), c.items == 0);
    }
    // An offset within the content stays where it is.
    harness.model.sections = ItemModel::numbered({200});
    harness.view->reloadData();
    // Two hundred items give content 1990 high and an end offset of 1790, so 300 needs no
    // clamping.
    harness.view->setContentOffset({0, 300});
    harness.window->layoutIfNeeded();
    EXPECT_EQ(harness.view->contentOffset().y, 300);
}

TEST(UICollectionView, FindsTheItemAtAPoint) {
    CollectionViewHarness harness(ItemModel::numbered({10}));
    // Insets of 10 leave 280 for a line: four 50-wide items fit with spacing 10, while a fifth
    // would need 290.
    harness.layout->setSectionInset({10, 10, 10, 10});
    harness.window->layoutIfNeeded();
    // With the insets four items fit a line: x at 10, 70, 130, 190; lines at 10, 60, 110.
    struct Case {
        std::string name;
        CGPoint point;
        std::optional<NSIndexPath> expected;
    };
    // Item 5, second on the second line, spans y 60 to 100, so 99.5 lies inside it; item 9, second
    // on the third line, spans y 110 to 150.
    const std::vector<Case> cases = {
        {"on the first item", {15, 15}, NSIndexPath{0, 0}},
        {"on an item's far corner inside", {119.5, 99.5}, NSIndexPath{0, 5}},
        {"between two items", {65, 15}, std::nullopt},
        {"in the left inset", {5, 15}, std::nullopt},
        {"in the top inset", {15, 5}, std::nullopt},
        {"between two lines", {75, 55}, std::nullopt},
        {"on the last item", {70, 120}, NSIndexPath{0, 9}},
        {"after the last item of its line", {140, 120}, std::nullopt},
        {"right of the content", {500, 15}, std::nullopt},
        {"below the content", {15, 400}, std::nullopt},
        {"above the content", {15, -20}, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Points on no item, including gaps and insets, give an empty optional rather than the
        // nearest item.
        EXPECT_EQ(harness.view->indexPathForItemAtPoint(test.point), test.expected);
    }
}

TEST(UICollectionView, ScrollsAnItemToTheTopClampedAtTheEnd) {
    CollectionViewHarness harness(ItemModel::numbered({1000}));
    auto& view = *harness.view;
    struct Case {
        std::string name;
        NSIndexPath item;
        unsigned position;
        CGFloat expectedY;
    };
    // Two hundred lines of pitch 50, less the trailing spacing of 10, give content 9990; minus the
    // 200-high view, that is the largest offset.
    const CGFloat end = 200 * 50 - 10 - 200;
    const std::vector<Case> cases = {
        {"to the top", {0, 500}, UICollectionViewScrollPositionTop, 100 * 50},
        {"to the middle",
         {0, 500},
         UICollectionViewScrollPositionCenteredVertically,
         100 * 50 + 20 - 100},
        {"to the bottom", {0, 500}, UICollectionViewScrollPositionBottom, 100 * 50 + 40 - 200},
        {"the last line to the top stops at the end",
         {0, 999},
         UICollectionViewScrollPositionTop,
         end},
        {"the first item to the bottom stops at the start",
         {0, 0},
         UICollectionViewScrollPositionBottom,
         0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        view.scrollToItemAtIndexPathAtScrollPositionAnimated(test.item, test.position, false);
        // Without animation the offset is set at once, before any layout pass.
        EXPECT_EQ(view.contentOffset(), CGPointMake(0, test.expectedY));
        harness.window->layoutIfNeeded();
        // After the layout pass, the target item must have a cell showing it.
        const auto cell = harness.cell(test.item.item);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->shownItem, test.item.item);
    }

    // Starting from offset 0, where the last case left it, the animated scroll to item 500
    // advances with the main run loop.
    view.scrollToItemAtIndexPathAtScrollPositionAnimated({0, 500},
                                                         UICollectionViewScrollPositionTop, true);
    NSRunLoop::mainRunLoop().advance(0.15);
    // On the way the cells follow what is on screen, not only where the scroll ends.
    const CGRect shown = view.presentationBounds();
    // At 0.15 s the shown area must be part way along, neither at the start nor already at the
    // end.
    ASSERT_GT(shown.origin.y, 500);
    ASSERT_LT(shown.origin.y, 4500);
    int onScreen = 0;
    for (const auto& subview : view.subviews()) {
        onScreen += CGRectIntersectsRect(subview->frame(), shown);
    }
    // At least three lines of five cells must meet the shown area, so cells track the animated
    // position and not only the final one.
    EXPECT_GE(onScreen, 15);
    NSRunLoop::mainRunLoop().advance(1);
    // Once the animation ends, the offset and the shown bounds agree again.
    EXPECT_EQ(view.contentOffset(), CGPointMake(0, 100 * 50));
    EXPECT_EQ(view.presentationBounds(), view.bounds());
    EXPECT_LE(harness.cellViews(), 35u) << "the cells of the way are back in the pool";
}

TEST(UICollectionView, MakesCellsFromANibWithTheirSubviewsInTheContentView) {
    UICollectionView::registerNibClasses();
    NibObjectDescription label;
    label.id = "title";
    label.where = "objects[0].subviews[0]";
    label.className = "UILabel";
    label.properties = {{"frame", PlistValue(PlistValue::Array{4, 4, 40, 20})}};
    NibObjectDescription cell;
    cell.id = "cell";
    cell.where = "objects[0]";
    cell.className = "UICollectionViewCell";
    cell.properties = {{"frame", PlistValue(PlistValue::Array{0, 0, 50, 40})}};
    cell.subviews = {label};
    // Pins the label's left edge 6 points from the cell's left edge; after loading, the constraint
    // must refer to the content view instead.
    NibConstraintDescription leading;
    leading.id = "titleLeft";
    leading.identifier = "titleLeft";
    leading.where = "objects[0].constraints[0]";
    leading.firstItem = "title";
    leading.firstAttribute = NSLayoutAttributeLeft;
    leading.secondItem = "cell";
    leading.secondAttribute = NSLayoutAttributeLeft;
    leading.constant = 6;
    cell.constraints = {leading};
    // With no items, no layout pass makes cells, so the only cell is the one dequeued here.
    CollectionViewHarness harness({});
    harness.view->registerNibForCellWithReuseIdentifier(
        std::make_shared<UINib>(NibDescription{"KeyCell", {cell}}), "key");

    const auto made =
        harness.view->dequeueReusableCellWithReuseIdentifierForIndexPath("key", {0, 0});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->reuseIdentifier(), "key");
    // The label, a direct subview of the cell in the nib, ends up inside the content view.
    ASSERT_EQ(made->contentView()->subviews().size(), 1u);
    EXPECT_TRUE(dynamic_cast<UILabel*>(made->contentView()->subviews()[0].get()));
    EXPECT_EQ(made->subviews().size(), 1u) << "only the content view stays on the cell";
    EXPECT_TRUE(made->constraints().empty());
    ASSERT_EQ(made->contentView()->constraints().size(), 1u);
    // The constraint moves along with the label: it now lives on the content view, keeps its
    // identifier, and its second item is rewritten from the cell to the content view.
    const auto& moved = *made->contentView()->constraints()[0];
    EXPECT_EQ(moved.firstItem(), made->contentView()->subviews()[0].get());
    EXPECT_EQ(moved.secondItem(), made->contentView().get());
    EXPECT_EQ(moved.identifier(), "titleLeft");

    NibObjectDescription plain;
    plain.id = "plain";
    plain.where = "objects[0]";
    plain.className = "UIView";
    harness.view->registerNibForCellWithReuseIdentifier(
        std::make_shared<UINib>(NibDescription{"NotACell", {plain}}), "plain");
    // A nib whose top object is not a cell must throw a runtime_error whose message names the nib.
    try {
        harness.view->dequeueReusableCellWithReuseIdentifierForIndexPath("plain", {0, 0});
        FAIL() << "a nib without a cell made one";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("NotACell"), std::string::npos) << error.what();
    }
    // An identifier that was never registered must throw invalid_argument.
    EXPECT_THROW(
        harness.view->dequeueReusableCellWithReuseIdentifierForIndexPath("unknown", {0, 0}),
        std::invalid_argument);
}

TEST(UICollectionViewCell, ShowsTheSelectedBackgroundWhileSelectedOrHighlighted) {
    UICollectionViewCell cell(CGRectMake(0, 0, 50, 40));
    cell.setSelectedBackgroundView(std::make_shared<UIView>());
    cell.setBackgroundView(std::make_shared<UIView>());
    cell.layoutIfNeeded();
    const auto& subviews = cell.subviews();
    // Subviews run back to front: the background, then the selected background above it, then the
    // content view on top.
    ASSERT_EQ(subviews.size(), 3u);
    EXPECT_EQ(subviews[0], cell.backgroundView());
    EXPECT_EQ(subviews[1], cell.selectedBackgroundView());
    EXPECT_EQ(subviews[2], cell.contentView());
    // After layout, the selected background fills the cell's bounds.
    EXPECT_EQ(cell.selectedBackgroundView()->frame(), cell.bounds());
    struct Case {
        bool selected;
        bool highlighted;
    };
    for (const Case test :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(test.selected) + std::to_string(test.highlighted));
        cell.setSelected(test.selected);
        cell.setHighlighted(test.highlighted);
        // The selected background shows while either flag is set and hides only when both are
        // clear.
        EXPECT_EQ(cell.selectedBackgroundView()->isHidden(), !(test.selected || test.highlighted));
    }
    // Reuse clears the selection and hides the selected background again.
    cell.prepareForReuse();
    EXPECT_FALSE(cell.isSelected());
    EXPECT_TRUE(cell.selectedBackgroundView()->isHidden());
}

namespace {

// A nib's owner that serves the collection view the nib connects to it.
class GridOwner : public NSObject, public ItemModel {
public:
    // Handles the grid outlet itself and accepts it only when the object is a UICollectionView;
    // any other key goes to NSObject.
    bool setValueForKey(const std::any& value, const std::string& key) override {
        if (key == "grid") {
            grid = UINib::outletObject<UICollectionView>(value);
            return grid != nullptr;
        }
        return NSObject::setValueForKey(value, key);
    }
    std::shared_ptr<UICollectionView> grid;
};

}  // namespace

TEST(UICollectionView, ComesFromANibWithItsLayoutAndConnections) {
    // Starts from a fresh main run loop, so nothing queued by earlier tests runs here.
    NSRunLoop::resetMainRunLoop();
    UICollectionView::registerNibClasses();
    NibObjectDescription grid;
    grid.id = "grid";
    grid.where = "objects[0]";
    grid.className = "UICollectionView";
    grid.outlets = {"grid"};
    // The view's layout, data source and delegate are wired by connection to other nib objects:
    // the layout description and the owner.
    grid.connections = {
        {"collectionViewLayout", "layout"}, {"dataSource", "owner"}, {"delegate", "owner"}};
    grid.properties = {{"frame", PlistValue(PlistValue::Array{0, 0, 300, 200})}};
    NibObjectDescription layout;
    layout.id = "layout";
    layout.where = "objects[1]";
    layout.className = "UICollectionViewFlowLayout";
    layout.properties = {{"minimumInteritemSpacing", PlistValue(2)},
                         {"sectionInset", PlistValue(PlistValue::Array{3, 4, 3, 4})}};
    // The owner is also the model: it serves three numbered items as both data source and
    // delegate.
    const auto owner = std::make_shared<GridOwner>();
    owner->sections = ItemModel::numbered({3});
    const auto objects =
        UINib(NibDescription{"Grid", {grid, layout}}).instantiateWithOwnerOptions(owner, {});
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_TRUE(owner->grid);
    auto& view = *owner->grid;
    EXPECT_EQ(view.collectionViewLayout(), objects[1]);
    EXPECT_EQ(view.dataSource(), owner.get());
    EXPECT_EQ(view.delegate(), owner.get());
    // No cell class comes with the nib, so one is registered before the first layout pass.
    view.registerClassForCellWithReuseIdentifier<ItemCell>("item");
    view.layoutIfNeeded();
    ASSERT_TRUE(view.cellForItemAtIndexPath({0, 1}));
    // With spacing 2 and insets of 4 on each side, five 50-wide items fit in 292, so the three
    // items share one last line at the minimum spacing. Item 1 therefore starts at x 4 + 50 + 2 =
    // 56, with y at the top inset 3.
    EXPECT_EQ(view.cellForItemAtIndexPath({0, 1})->frame(), CGRectMake(56, 3, 50, 40));
    // Clears the view's pointers to the owner, which itself holds the view, before both go out of
    // scope.
    view.setDataSource(nullptr);
    view.setDelegate(nullptr);
}
