/*
 * Tests a scroll view's content offset and how touches drive it, through a fixture that puts a
 * counting scroll view inside a window and moves a scripted finger across it. Time is simulated by
 * the main run loop, which is reset before each test, so waits and animations advance on the
 * finger's or the test's own clock. Each test either sets the offset from code or drags, flicks
 * and holds the finger, then checks the offset, the dragging and decelerating flags, and the count
 * of scroll notifications.
 */
#include "uikit/UIScrollView.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/NSRunLoop.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

// Counts what the scroll view tells its subclasses.
class CountingScrollView : public UIScrollView {
public:
    using UIScrollView::UIScrollView;
    // Incremented on each notification, so tests can tell a real offset change from a repeated
    // one.
    void scrollViewDidScroll() override { ++didScrollCount; }
    int didScrollCount = 0;
};

class UIScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting first keeps timers and animations from an earlier test from firing on this
        // test's clock.
        NSRunLoop::resetMainRunLoop();
        window->makeKeyAndVisible();
        window->addSubview(scrollView);
        scrollView->addSubview(content);
        // 320 wide in 320-wide bounds and 2000 high in 400 gives a vertical range of 0..1600 and
        // no horizontal scrolling.
        scrollView->setContentSize({320, 2000});
    }

    // Drags the finger by the given distance slowly, holds it still, and lifts it, so
    // that nothing is flung.
    void slowDrag(CGPoint from, CGPoint by) {
        finger.down(from);
        finger.drag({from.x + by.x, from.y + by.y}, 20, 1);
        // The still finger brings the speed at lift to zero, so the offset after the lift is just
        // the drag distance.
        finger.wait(0.3);
        finger.up();
    }
    // A quick stroke of 100 points up or down in 0.1 s, lifted at once.
    void flick(CGFloat dy) {
        // 100 points in 0.1 s gives 1000 points per second at lift, the speed that the flick
        // test's deceleration figures rely on.
        finger.down({160, 200});
        finger.drag({160, 200 + dy}, 10, 0.1);
        finger.up();
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<CountingScrollView> scrollView =
        std::make_shared<CountingScrollView>(CGRectMake(0, 0, 320, 400));
    std::shared_ptr<UIView> content = std::make_shared<UIView>(CGRectMake(0, 0, 2000, 2000));
    UITouchDriver finger{*window};
};

}  // namespace

TEST_F(UIScrollViewTest, SetContentOffsetMovesTheBoundsOriginAndTellsTheView) {
    scrollView->setContentOffset({0, 120});
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 120));
    EXPECT_EQ(scrollView->bounds(), CGRectMake(0, 120, 320, 400));
    EXPECT_EQ(scrollView->didScrollCount, 1);
    // Setting an equal offset does not notify, so the count stays at 1.
    scrollView->setContentOffset({0, 120});
    EXPECT_EQ(scrollView->didScrollCount, 1);
    // Code may go past the limits, as the keyboard's own scrolling decides them.
    scrollView->setContentOffset({0, -50});
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, -50));
    EXPECT_EQ(scrollView->didScrollCount, 2);
}

TEST_F(UIScrollViewTest, AnimatedOffsetChangesTheModelAtOnceAndTheScreenOverTheAnimation) {
    scrollView->setContentOffsetAnimated({0, 200}, true);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 200));
    EXPECT_EQ(scrollView->didScrollCount, 1);
    // The model holds the target at once while the drawn bounds start at 0, reach about half way
    // (100) at 0.15 s and arrive by 0.35 s.
    EXPECT_DOUBLE_EQ(scrollView->presentationBounds().origin.y, 0);
    NSRunLoop::mainRunLoop().advance(0.15);
    EXPECT_NEAR(scrollView->presentationBounds().origin.y, 100, 1);
    NSRunLoop::mainRunLoop().advance(0.2);
    EXPECT_DOUBLE_EQ(scrollView->presentationBounds().origin.y, 200);
}

TEST_F(UIScrollViewTest, DragScrollsByTheFingersMovementAlongTheScrollingAxesOnly) {
    struct Case {
        CGSize contentSize;
        CGPoint expected;
    };
    // The finger moves from (200, 300) to (140, 200), that is -60 across and -100 down, so the
    // offset moves +60 and +100 on each axis that scrolls; a content dimension equal to the bounds
    // does not scroll on that axis.
    const Case cases[] = {
        {{320, 2000}, {0, 100}},
        {{2000, 400}, {60, 0}},
        {{2000, 2000}, {60, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "content " << c.contentSize.width << " x " << c.contentSize.height);
        // The offset is reset before the size changes so that each case starts from the origin.
        scrollView->setContentOffset(CGPointZero);
        scrollView->setContentSize(c.contentSize);
        finger.down({200, 300});
        finger.drag({140, 200}, 20, 1);
        EXPECT_TRUE(scrollView->isDragging());
        EXPECT_TRUE(scrollView->didScrollDuringCurrentTouch());
        EXPECT_EQ(scrollView->contentOffset(), c.expected);
        finger.wait(0.3);
        finger.up();
        EXPECT_FALSE(scrollView->isDragging());
        // Held still before the lift, so nothing is left to decelerate and the offset stays where
        // the drag left it.
        EXPECT_FALSE(scrollView->isDecelerating());
        EXPECT_EQ(scrollView->contentOffset(), c.expected);
    }
}

TEST_F(UIScrollViewTest, FingerStopsAtTheLimitsOfTheContentAndItsInsets) {
    struct Case {
        CGFloat start;
        CGFloat fingerMoves;
        CGFloat expected;
    };
    // Content 1000 high in 400 with insets 20 above and 30 below: from -20 to 630.
    const Case cases[] = {
        {-20, 100, -20}, {0, 50, -20}, {300, -100, 400}, {600, -100, 630}, {630, -100, 630},
    };
    scrollView->setContentSize({320, 1000});
    scrollView->setContentInset(UIEdgeInsetsMake(20, 0, 30, 0));
    EXPECT_EQ(scrollView->minimumContentOffset(), CGPointMake(0, -20));
    EXPECT_EQ(scrollView->maximumContentOffset(), CGPointMake(0, 630));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.fingerMoves);
        scrollView->setContentOffset({0, c.start});
        slowDrag({160, 200}, {0, c.fingerMoves});
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, c.expected));
    }
}

TEST_F(UIScrollViewTest, ContentNoLargerThanTheBoundsScrollsOnlyWhenItAlwaysBounces) {
    struct Case {
        CGFloat contentHeight;
        UIEdgeInsets insets;
        bool alwaysBounce;
        bool drags;
        CGFloat expected;
    };
    // Content of 300 or 400 in 400-high bounds has no room to scroll, so the drag does not begin
    // unless vertical bouncing is forced on.
    const Case cases[] = {
        {300, {}, false, false, 0},
        {400, {}, false, false, 0},
        // The finger takes the touch, but there is nowhere to go.
        {300, {}, true, true, 0},
        // The insets make the content larger than the bounds: from -60 to -40.
        {300, {60, 0, 60, 0}, false, true, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contentHeight << " inset " << c.insets.top
                                        << " bounce " << c.alwaysBounce);
        scrollView->setContentSize({320, c.contentHeight});
        scrollView->setContentInset(c.insets);
        scrollView->setAlwaysBounceVertical(c.alwaysBounce);
        // Starts at the top limit of each case, -inset, so no case begins outside its range.
        scrollView->setContentOffset({0, -c.insets.top});
        finger.down({160, 300});
        finger.drag({160, 200}, 20, 1);
        EXPECT_EQ(scrollView->isDragging(), c.drags);
        EXPECT_EQ(scrollView->didScrollDuringCurrentTouch(), c.drags);
        finger.wait(0.3);
        finger.up();
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, c.expected));
    }
}

TEST_F(UIScrollViewTest, FlickDeceleratesAndStopsWithinTheLimits) {
    struct Case {
        CGFloat start;
        CGFloat fingerMoves;
        // Where the content is 2.5 s after the lift, within a point or two.
        CGFloat low;
        CGFloat high;
    };
    // 1000 points per second at lift decay to rest after about 500 points.
    const Case cases[] = {
        {0, -100, 580, 610},
        {700, 100, 90, 120},
        // The limits stop the deceleration on the way.
        {1400, -100, 1600, 1600},
        {300, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " by " << c.fingerMoves);
        scrollView->setContentOffset({0, c.start});
        flick(c.fingerMoves);
        const CGFloat atLift = scrollView->contentOffset().y;
        EXPECT_EQ(atLift, c.start - c.fingerMoves);
        EXPECT_TRUE(scrollView->isDecelerating());
        // Dragging still reads true while the flick decelerates and turns false only when it comes
        // to rest.
        EXPECT_TRUE(scrollView->isDragging());
        finger.wait(0.1);
        // The deceleration moves the content within 0.1 s of the lift.
        EXPECT_NE(scrollView->contentOffset().y, atLift);
        finger.wait(2.4);
        EXPECT_FALSE(scrollView->isDecelerating());
        EXPECT_FALSE(scrollView->isDragging());
        EXPECT_GE(scrollView->contentOffset().y, c.low);
        EXPECT_LE(scrollView->contentOffset().y, c.high);
    }
}

TEST_F(UIScrollViewTest, FingerThatStopsBeforeLiftingDoesNotFling) {
    scrollView->setContentOffset({0, 500});
    finger.down({160, 300});
    finger.drag({160, 200}, 10, 0.1);
    // The 0.2 s pause lets the speed fall to zero, so the lift at 500 + 100 = 600 leaves it there.
    finger.wait(0.2);
    finger.up();
    EXPECT_FALSE(scrollView->isDecelerating());
    finger.wait(1);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 600));
}

TEST_F(UIScrollViewTest, TouchDuringDecelerationStopsIt) {
    flick(-100);
    finger.wait(0.2);
    ASSERT_TRUE(scrollView->isDecelerating());
    // Putting the finger down halts the deceleration at once, and this touch counts as having
    // scrolled although the finger has not moved yet.
    finger.down({160, 300});
    const CGPoint stoppedAt = scrollView->contentOffset();
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_FALSE(scrollView->isDragging());
    EXPECT_TRUE(scrollView->didScrollDuringCurrentTouch());
    finger.wait(1);
    EXPECT_EQ(scrollView->contentOffset(), stoppedAt);
    finger.up();
    EXPECT_EQ(scrollView->contentOffset(), stoppedAt);
    // The next touch starts afresh.
    finger.tap({160, 300});
    EXPECT_FALSE(scrollView->didScrollDuringCurrentTouch());
}

TEST_F(UIScrollViewTest, LongPressThatHasBegunKeepsTheFingerFromScrolling) {
    struct Case {
        NSTimeInterval hold;
        bool longPressBegins;
        CGFloat expected;
    };
    // A 0.6 s hold lets the long press begin first and the drag then moves nothing; with no hold
    // the drag of 100 scrolls as usual.
    const Case cases[] = {{0.6, true, 0}, {0, false, 100}};
    auto longPress = std::make_shared<UILongPressGestureRecognizer>();
    bool longPressBegan = false;
    // The flag is OR-ed so that a later state in the same touch cannot clear a Began already seen.
    longPress->addAction([&](UIGestureRecognizer* recognizer) {
        longPressBegan |= recognizer->state() == UIGestureRecognizerStateBegan;
    });
    content->addGestureRecognizer(longPress);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.hold << " s");
        scrollView->setContentOffset(CGPointZero);
        // Cleared per case, since the recogniser and the lambda's captured flag outlive each loop
        // pass.
        longPressBegan = false;
        finger.down({160, 300});
        finger.wait(c.hold);
        finger.drag({160, 200}, 10, 0.1);
        EXPECT_EQ(longPressBegan, c.longPressBegins);
        EXPECT_EQ(scrollView->isDragging(), !c.longPressBegins);
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, c.expected));
        finger.wait(0.3);
        finger.up();
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, c.expected));
    }
}

TEST_F(UIScrollViewTest, DisablingScrollingKeepsTheFingerFromScrolling) {
    scrollView->setScrollEnabled(false);
    // While disabled the drag leaves the origin unchanged; enabling it again lets the same drag
    // scroll by 100.
    slowDrag({160, 300}, {0, -100});
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    scrollView->setScrollEnabled(true);
    slowDrag({160, 300}, {0, -100});
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
}
