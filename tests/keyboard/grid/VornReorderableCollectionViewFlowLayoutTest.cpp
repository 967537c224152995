/*
 * Tests a reorderable flow layout over a real collection view in a window. A long press on an item
 * lifts a snapshot, the current view, and hides the item's slot; a pan moves the snapshot and
 * moves the item whenever it passes over another slot; releasing drops it back. ReorderModel
 * serves as both data source and delegate, applies each move to its own arrays and logs every
 * callback in order, so the tests check both the message sequence and the resulting order. The
 * finger's waits advance the main run loop, which drives the long press, the lift and drop
 * animations and the auto-scroll display link. The auto-scroll fixture enlarges the grid so that
 * it can scroll.
 */
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/grid/VornReorderableCollectionViewDataSource.h"
#include "keyboard/grid/VornReorderableCollectionViewDelegateFlowLayout.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

// Formats a path as section.item, or none when empty; section 0, item 5 gives 0.5.
std::string describe(const NSIndexPathOrNone& path) {
    return path ? std::to_string(path->section) + "." + std::to_string(path->item) : "none";
}

// A cell that shows which entry of the model it was configured for.
class EntryCell : public UICollectionViewCell {
public:
    // Stays -1 until the model configures the cell; shownEntries also reports -1 for a missing
    // cell.
    int entry = -1;
};

// Ids in one or more sections, moved as the layout asks; every message the layout sends
// is written down in order.
class ReorderModel : public VornReorderableCollectionViewDataSource,
                     public VornReorderableCollectionViewDelegateFlowLayout {
public:
    long numberOfSectionsInCollectionView(UICollectionView*) override {
        return static_cast<long>(sections.size());
    }
    long collectionViewNumberOfItemsInSection(UICollectionView*, long section) override {
        return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
    }
    // The static cast relies on the fixture having registered EntryCell under this identifier.
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* view, const NSIndexPath& path) override {
        auto cell = std::static_pointer_cast<EntryCell>(
            view->dequeueReusableCellWithReuseIdentifierForIndexPath("entry", path));
        cell->entry = entry(path);
        return cell;
    }
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                      const NSIndexPath&) override {
        return {50, 40};
    }

    // Both answers are logged first, so tests can see the question was asked even when it is
    // refused.
    bool collectionViewCanMoveItemAtIndexPath(UICollectionView*, const NSIndexPath& path) override {
        log.push_back("canMove " + describe(path));
        return allowsDrag;
    }
    bool collectionViewItemAtIndexPathCanMoveToIndexPath(UICollectionView*, const NSIndexPath& from,
                                                         const NSIndexPath& to) override {
        log.push_back("canMoveTo " + describe(from) + " " + describe(to));
        return allowsMove;
    }
    // Applies the move before the layout updates: erase first, then insert, so to.item indexes the
    // shortened array. Moving 0.0 to 0.5 on 0 to 19 removes 0, giving 1 to 19, then inserts it at
    // index 5: 1, 2, 3, 4, 5, 0, 6, and on.
    void collectionViewItemAtIndexPathWillMoveToIndexPath(UICollectionView*,
                                                          const NSIndexPath& from,
                                                          const NSIndexPath& to) override {
        log.push_back("willMove " + describe(from) + " " + describe(to));
        auto& fromSection = sections[static_cast<std::size_t>(from.section)];
        const int moved = fromSection[static_cast<std::size_t>(from.item)];
        fromSection.erase(fromSection.begin() + from.item);
        auto& toSection = sections[static_cast<std::size_t>(to.section)];
        toSection.insert(toSection.begin() + to.item, moved);
    }
    void collectionViewItemAtIndexPathDidMoveToIndexPath(UICollectionView*, const NSIndexPath& from,
                                                         const NSIndexPath& to) override {
        log.push_back("didMove " + describe(from) + " " + describe(to));
    }
    void collectionViewLayoutWillBeginDraggingItemAtIndexPath(UICollectionView*,
                                                              UICollectionViewLayout*,
                                                              const NSIndexPath& path) override {
        log.push_back("willBegin " + describe(path));
    }
    void collectionViewLayoutDidBeginDraggingItemAtIndexPath(
        UICollectionView*, UICollectionViewLayout*, const NSIndexPathOrNone& path) override {
        log.push_back("didBegin " + describe(path));
    }
    void collectionViewLayoutWillEndDraggingItemAtIndexPath(UICollectionView*,
                                                            UICollectionViewLayout*,
                                                            const NSIndexPath& path) override {
        log.push_back("willEnd " + describe(path));
    }
    void collectionViewLayoutDidEndDraggingItemAtIndexPath(UICollectionView*,
                                                           UICollectionViewLayout*,
                                                           const NSIndexPath& path) override {
        log.push_back("didEnd " + describe(path));
    }

    // No bounds check; callers pass only paths the grid has.
    int entry(const NSIndexPath& path) const {
        return sections[static_cast<std::size_t>(path.section)]
                       [static_cast<std::size_t>(path.item)];
    }

    std::vector<std::vector<int>> sections;
    bool allowsDrag = true;
    bool allowsMove = true;
    std::vector<std::string> log;
};

// A data source that knows nothing of reordering.
class PlainModel : public UICollectionViewDataSource {
public:
    // Twenty items in one section and none of the reordering messages.
    long collectionViewNumberOfItemsInSection(UICollectionView*, long) override { return count; }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* view, const NSIndexPath& path) override {
        return view->dequeueReusableCellWithReuseIdentifierForIndexPath("entry", path);
    }
    long count = 20;
};

// Ids 0 up to count - 1, the order every unchanged model is compared with.
std::vector<int> range(int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(i);
    }
    return ids;
}

}  // namespace

// A 300 by 200 grid of 50 by 40 items at the window's origin, so that window and content
// coordinates agree until the grid scrolls.
class VornReorderableCollectionViewFlowLayoutTest : public ::testing::Test {
protected:
    // Five 50-point items with 10-point gaps take 290 of the 300 points, and a sixth would not
    // fit, so each row holds five items and item 5 begins the second row, at a centre y of 50 + 20
    // = 70.
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        NSNotificationCenter::resetDefaultCenter();
        model.sections = {range(20)};
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        window->makeKeyAndVisible();
        grid = std::make_shared<UICollectionView>(CGRect{{0, 0}, {300, 200}}, layout);
        grid->registerClassForCellWithReuseIdentifier<EntryCell>("entry");
        grid->setDataSource(&model);
        grid->setDelegate(&model);
        window->addSubview(grid);
        // Lays the grid out now so that layout attributes exist before any test asks for an item's
        // centre.
        window->layoutIfNeeded();
        finger = std::make_unique<UITouchDriver>(*window);
    }
    // The grid holds plain pointers to the model, so they are cleared once the finger is gone.
    void TearDown() override {
        finger.reset();
        grid->setDataSource(nullptr);
        grid->setDelegate(nullptr);
    }

    // The centre is in content coordinates; inWindow converts it before the finger uses it.
    CGPoint centreOfItem(long item, long section = 0) {
        return grid->layoutAttributesForItemAtIndexPath({section, item})->center();
    }
    CGPoint inWindow(CGPoint content) const { return grid->convertPointToView(content, nullptr); }
    // Presses the item for longer than a long press takes, which lifts it.
    void lift(long item) {
        finger->down(inWindow(centreOfItem(item)));
        finger->wait(0.6);
    }
    // Asks the layout itself for every item's attributes, so this shows which slot the layout
    // hides while the snapshot stands in for it.
    std::vector<long> hiddenItems() {
        std::vector<long> hidden;
        for (const auto& attributes :
             layout->layoutAttributesForElementsInRect({{0, 0}, grid->contentSize()})) {
            if (attributes.isHidden()) {
                hidden.push_back(attributes.indexPath().item);
            }
        }
        return hidden;
    }
    // Reads the cells on screen rather than the model, to show what the grid actually displays.
    std::vector<int> shownEntries(int count) {
        std::vector<int> shown;
        for (long item = 0; item < count; ++item) {
            auto cell =
                std::dynamic_pointer_cast<EntryCell>(grid->cellForItemAtIndexPath({0, item}));
            shown.push_back(cell ? cell->entry : -1);
        }
        return shown;
    }

    ReorderModel model;
    std::shared_ptr<VornReorderableCollectionViewFlowLayout> layout =
        std::make_shared<VornReorderableCollectionViewFlowLayout>();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{{0, 0}, {320, 480}});
    std::shared_ptr<UICollectionView> grid;
    std::unique_ptr<UITouchDriver> finger;
};

// Switching to a second layout must move the recognisers: the new layout adds its long press and
// pan to the grid, and the old one gives up and removes its own. The foreign long press added
// earlier is made to wait for the layout's, so lifting an item never fires it. It also checks the
// defaults of 300 points a second and 50-point bands.
TEST_F(VornReorderableCollectionViewFlowLayoutTest,
       AttachingAddsItsRecognisersAheadOfOtherLongPresses) {
    auto other = std::make_shared<UILongPressGestureRecognizer>();
    auto second = std::make_shared<VornReorderableCollectionViewFlowLayout>();
    const auto oldLongPress = layout->longPressGestureRecognizer();
    ASSERT_TRUE(oldLongPress);
    grid->addGestureRecognizer(other);
    grid->setCollectionViewLayout(second);
    ASSERT_TRUE(second->longPressGestureRecognizer());
    ASSERT_TRUE(second->panGestureRecognizer());
    const auto& attached = grid->gestureRecognizers();
    EXPECT_NE(std::find(attached.begin(), attached.end(), second->longPressGestureRecognizer()),
              attached.end());
    EXPECT_NE(std::find(attached.begin(), attached.end(), second->panGestureRecognizer()),
              attached.end());
    // The old layout took its recognisers with it.
    EXPECT_FALSE(layout->longPressGestureRecognizer());
    EXPECT_EQ(std::find(attached.begin(), attached.end(), oldLongPress), attached.end());

    // The other long press waits for the layout's: a press on an item lifts it, and the
    // other one never recognises.
    int otherActions = 0;
    other->addAction([&](UIGestureRecognizer*) { ++otherActions; });
    lift(2);
    EXPECT_EQ(describe(second->selectedItemIndexPath()), "0.2");
    finger->up();
    EXPECT_EQ(otherActions, 0);
    EXPECT_EQ(second->scrollingSpeed(), 300);
    EXPECT_EQ(second->scrollingTriggerEdgeInsets(), (UIEdgeInsets{50, 50, 50, 50}));
}

// A press logs canMove and willBegin, and didBegin comes only after the 0.3-second lift, with the
// snapshot scaled by 1.1 in single precision. Reaching item 5 asks and then moves in that order;
// didMove waits for the update animation. Releasing logs willEnd and clears the selection at once;
// didEnd and the snapshot's removal follow the drop animation.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, DraggingItemZeroOntoItemFiveMovesItOnce) {
    lift(0);
    EXPECT_EQ(model.log, (std::vector<std::string>{"canMove 0.0", "willBegin 0.0"}));
    ASSERT_TRUE(layout->currentView());
    EXPECT_EQ(hiddenItems(), std::vector<long>{0});
    finger->wait(0.3);
    EXPECT_EQ(model.log.back(), "didBegin 0.0");
    EXPECT_DOUBLE_EQ(layout->currentView()->transform().a, static_cast<CGFloat>(1.1f));
    // The highlighted snapshot has gone; the normal one shows.
    ASSERT_EQ(layout->currentView()->subviews().size(), 1u);
    EXPECT_EQ(layout->currentView()->subviews()[0]->alpha(), 1.0);

    model.log.clear();
    const CGPoint target = centreOfItem(5);
    finger->drag(inWindow(target), 10, 0.2);
    EXPECT_EQ(model.log, (std::vector<std::string>{"canMoveTo 0.0 0.5", "willMove 0.0 0.5"}));
    EXPECT_EQ(model.sections[0], (std::vector<int>{1,  2,  3,  4,  5,  0,  6,  7,  8,  9,
                                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(describe(layout->selectedItemIndexPath()), "0.5");
    finger->wait(0.4);
    EXPECT_EQ(model.log.back(), "didMove 0.0 0.5");
    EXPECT_EQ(hiddenItems(), std::vector<long>{5});
    // The items between shifted by one towards the old place; every other item keeps the
    // flow layout's geometry.
    EXPECT_EQ(shownEntries(7), (std::vector<int>{1, 2, 3, 4, 5, 0, 6}));
    // The snapshot sits in the grid's coordinates, so its centre equals the target's content-space
    // point.
    EXPECT_EQ(layout->currentView()->center(), target);

    model.log.clear();
    finger->up();
    EXPECT_EQ(model.log, std::vector<std::string>{"willEnd 0.5"});
    EXPECT_FALSE(layout->selectedItemIndexPath());
    EXPECT_TRUE(hiddenItems().empty());
    finger->wait(0.3);
    EXPECT_EQ(model.log.back(), "didEnd 0.5");
    EXPECT_FALSE(layout->currentView());
    // Only cells remain in the grid once the snapshot has been removed.
    for (const auto& subview : grid->subviews()) {
        EXPECT_TRUE(dynamic_cast<UICollectionViewCell*>(subview.get()));
    }
    // Laying out again brings the cell now at 0.5 up to date before it is checked.
    grid->layoutIfNeeded();
    EXPECT_FALSE(grid->cellForItemAtIndexPath({0, 5})->isHidden());
}

// A press between two items finds no index path, so not even canMove is asked. A refused item logs
// only canMove; the drag that follows moves nothing and no snapshot is left.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, APressOverAGapOrARefusedItemStartsNoDrag) {
    const CGRect first = grid->layoutAttributesForItemAtIndexPath({0, 0})->frame();
    const CGRect second = grid->layoutAttributesForItemAtIndexPath({0, 1})->frame();
    const CGPoint gap{(CGRectGetMaxX(first) + CGRectGetMinX(second)) / 2, CGRectGetMidY(first)};
    finger->down(inWindow(gap));
    finger->wait(0.6);
    finger->up();
    EXPECT_TRUE(model.log.empty());
    EXPECT_FALSE(layout->currentView());

    model.allowsDrag = false;
    lift(3);
    finger->drag(inWindow(centreOfItem(8)), 10, 0.2);
    finger->up();
    finger->wait(0.5);
    EXPECT_EQ(model.log, std::vector<std::string>{"canMove 0.3"});
    EXPECT_FALSE(layout->currentView());
    EXPECT_EQ(model.sections[0], range(20));
}

// A refused target is asked again on each pan change over it, so four steps give more than one
// question. Over the item's own slot there is nothing to ask, and the drop still ends with didEnd
// at the original place.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, ARefusedTargetIsAskedAgainAndLeavesTheOrder) {
    model.allowsMove = false;
    lift(0);
    finger->drag(inWindow(centreOfItem(1)), 4, 0.1);
    const auto asked = std::count(model.log.begin(), model.log.end(), "canMoveTo 0.0 0.1");
    EXPECT_GT(asked, 1);
    // Over the dragged item's own slot nothing is asked.
    finger->move(inWindow(centreOfItem(0)));
    EXPECT_EQ(std::count(model.log.begin(), model.log.end(), "canMoveTo 0.0 0.1"), asked);
    finger->up();
    finger->wait(0.5);
    EXPECT_EQ(model.sections[0], range(20));
    EXPECT_EQ(model.log.back(), "didEnd 0.0");
}

// With none of the reordering messages, the layout lifts and moves freely.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, ADataSourceWithoutTheMessagesAllowsEveryMove) {
    PlainModel plain;
    grid->setDataSource(&plain);
    grid->setDelegate(nullptr);
    window->layoutIfNeeded();
    lift(0);
    EXPECT_EQ(describe(layout->selectedItemIndexPath()), "0.0");
    finger->drag(inWindow(centreOfItem(5)), 10, 0.2);
    EXPECT_EQ(describe(layout->selectedItemIndexPath()), "0.5");
    finger->up();
    finger->wait(0.5);
    EXPECT_FALSE(layout->currentView());
    EXPECT_TRUE(model.log.empty());
    // plain dies with this test body, so the grid is pointed back at the fixture's model first.
    grid->setDataSource(&model);
}

// Releasing at 0.55 s, after the long press but before the lift animation ends, logs willEnd ahead
// of didBegin. By then the selection is cleared, so didBegin reports none.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, ReleasingBeforeTheLiftCompletesEndsTheDrag) {
    finger->down(inWindow(centreOfItem(4)));
    finger->wait(0.55);
    finger->up();
    finger->wait(0.6);
    EXPECT_EQ(model.log, (std::vector<std::string>{"canMove 0.4", "willBegin 0.4", "willEnd 0.4",
                                                   "didBegin none", "didEnd 0.4"}));
    EXPECT_FALSE(layout->currentView());
    EXPECT_TRUE(hiddenItems().empty());
}

// A pan with no lifted item must never begin. The layout's two recognisers may run together, but
// neither runs with a stranger, and the layout does not stop recognisers that are not its own.
TEST_F(VornReorderableCollectionViewFlowLayoutTest, ThePanNeverBeginsWithoutADrag) {
    finger->down(inWindow(centreOfItem(6)));
    finger->drag(inWindow({centreOfItem(6).x + 60, centreOfItem(6).y + 40}), 6, 0.1);
    EXPECT_NE(layout->panGestureRecognizer()->state(), UIGestureRecognizerStateBegan);
    EXPECT_NE(layout->panGestureRecognizer()->state(), UIGestureRecognizerStateChanged);
    EXPECT_EQ(layout->gestureRecognizerShouldBegin(layout->panGestureRecognizer().get()), false);
    finger->up();
    EXPECT_TRUE(model.log.empty());
    EXPECT_EQ(model.sections[0], range(20));

    // The layout's two recognisers may go together and with nothing else.
    auto* longPress = layout->longPressGestureRecognizer().get();
    auto* pan = layout->panGestureRecognizer().get();
    UIPanGestureRecognizer stranger;
    EXPECT_TRUE(layout->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        longPress, pan));
    EXPECT_TRUE(layout->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        pan, longPress));
    EXPECT_FALSE(layout->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        pan, &stranger));
    EXPECT_TRUE(layout->gestureRecognizerShouldBegin(&stranger));
}

// A grid three times as tall as it is high, for auto-scroll.
class VornAutoScrollTest : public VornReorderableCollectionViewFlowLayoutTest {
protected:
    void SetUp() override {
        VornReorderableCollectionViewFlowLayoutTest::SetUp();
        // Grows the model and reloads so that the grid's content becomes taller than its 200-point
        // view.
        model.sections = {range(60)};  // 12 rows of 40 with 10 between: 590 points
        grid->reloadData();
        window->layoutIfNeeded();
    }
    // The copy's centre where the finger sees it, in the window.
    CGPoint copyInWindow() const { return inWindow(layout->currentView()->center()); }
    // Checks that the snapshot's centre is exactly its stored base plus the pan's translation,
    // which holds only if each scroll step is added to the base as well.
    bool copyFollowsItsParts() const {
        const CGPoint c = layout->currentView()->center();
        const CGPoint base = layout->currentViewCenter();
        const CGPoint t = layout->panGestureRecognizer()->translationInView(grid.get());
        return c.x == base.x + t.x && c.y == base.y + t.y;
    }
};

// At y = 175 the finger is in the bottom band, above 200 - 50. At 300 points a second, 10/60 s
// scrolls 50 points. The offset stops at 390 with the link still running, and moving into the top
// band swaps in a new link that scrolls up.
TEST_F(VornAutoScrollTest, HoldingNearTheBottomScrollsFivePointsAFrameToTheEnd) {
    ASSERT_EQ(grid->contentSize().height, 590);
    lift(1);
    finger->drag(inWindow({centreOfItem(1).x, 175}), 10, 0.2);
    ASSERT_TRUE(layout->displayLink());
    const auto link = layout->displayLink();
    const CGPoint held = copyInWindow();
    const CGFloat start = grid->contentOffset().y;
    finger->wait(10.0 / 60.0);
    EXPECT_DOUBLE_EQ(grid->contentOffset().y, start + 50);
    EXPECT_EQ(copyInWindow(), held);
    EXPECT_TRUE(copyFollowsItsParts());
    // Moving inside the same band keeps the running link.
    finger->move({finger->location().x + 5, finger->location().y + 3});
    EXPECT_EQ(layout->displayLink(), link);

    finger->wait(3);
    EXPECT_DOUBLE_EQ(grid->contentOffset().y, 390);  // 590 - 200, and no further
    EXPECT_TRUE(layout->displayLink());
    EXPECT_TRUE(copyFollowsItsParts());

    // Into the top band: a new link, scrolling up.
    finger->drag({finger->location().x, 20}, 10, 0.1);
    EXPECT_NE(layout->displayLink(), link);
    finger->wait(0.1);
    EXPECT_LT(grid->contentOffset().y, 390);
    finger->up();
    EXPECT_FALSE(layout->displayLink());
}

// Starting 12 points down, the steps up never pass the zero inset, and the last step is cut short
// to land on 0.
TEST_F(VornAutoScrollTest, TheLastStepUpEndsExactlyAtTheTop) {
    grid->setContentOffset({0, 12});
    window->layoutIfNeeded();
    lift(7);
    finger->drag(inWindow({centreOfItem(7).x, 30}), 6, 0.1);
    // 12 scrolls up by 5, 5 and then the 2 that are left.
    finger->wait(0.5);
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_TRUE(copyFollowsItsParts());
    finger->up();
}

// The notification cancels the pan and invalidates the link, but keeps the lifted item and the
// snapshot in place, and the finger's release still ends the drag. rfind with a start of 0 checks
// that the last log line begins with didEnd.
TEST_F(VornAutoScrollTest, ResigningActiveCancelsThePanButKeepsTheDrag) {
    lift(1);
    finger->drag(inWindow({centreOfItem(1).x, 180}), 10, 0.2);
    ASSERT_TRUE(layout->displayLink());
    const CGPoint copyCentre = layout->currentView()->center();
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UIApplicationWillResignActiveNotification, nullptr);
    EXPECT_FALSE(layout->displayLink());
    EXPECT_TRUE(layout->selectedItemIndexPath());
    const CGFloat offset = grid->contentOffset().y;
    finger->wait(0.2);
    EXPECT_EQ(grid->contentOffset().y, offset);
    EXPECT_EQ(layout->currentView()->center(), copyCentre);
    finger->up();
    finger->wait(0.4);
    EXPECT_FALSE(layout->currentView());
    EXPECT_EQ(model.log.back().rfind("didEnd", 0), 0u);
}
