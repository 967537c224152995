#include "window/WheelScrolling.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/NSRunLoop.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

namespace {

// A 100 x 100 window holding a vertical list 400 points long with a horizontal strip
// inside it, 300 points wide, at the list's top.
class WheelScrollingTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
        list_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
        list_->setContentSize(CGSizeMake(100, 400));
        strip_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 30));
        strip_->setContentSize(CGSizeMake(300, 30));
        list_->addSubview(strip_);
        window_->addSubview(list_);
        window_->makeKeyAndVisible();
    }

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIScrollView> list_;
    std::shared_ptr<UIScrollView> strip_;
};

TEST_F(WheelScrollingTest, MovesTheContentWithTheWheelAsFarAsItGoes) {
    struct Case {
        CGFloat stepsAway;
        CGFloat offset;
        bool scrolled;
    };
    // Toward the user shows what lies below; a touchpad's fractions move a part of a step.
    const Case cases[] = {
        {-1, 40, true},   {-0.25, 50, true}, {1, 10, true}, {-20, 300, true},
        {-1, 300, false}, {10, 0, true},     {1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepsAway);
        EXPECT_EQ(WheelScrolling::scroll(*window_, CGPointMake(50, 80), 0, c.stepsAway),
                  c.scrolled);
        EXPECT_EQ(list_->contentOffset().y, c.offset);
    }
}

TEST_F(WheelScrollingTest, AScrollViewThatCannotMoveThatWayPassesTheWheelOn) {
    // Over the strip, the vertical wheel scrolls the list and the horizontal one the strip.
    EXPECT_TRUE(WheelScrolling::scroll(*window_, CGPointMake(50, 10), 1.5, 0));
    EXPECT_EQ(strip_->contentOffset().x, 60);
    EXPECT_EQ(list_->contentOffset().x, 0);
    EXPECT_TRUE(WheelScrolling::scroll(*window_, CGPointMake(50, 10), 0, -1));
    EXPECT_EQ(list_->contentOffset().y, 40);
    EXPECT_EQ(strip_->contentOffset().y, 0);
}

TEST_F(WheelScrollingTest, NothingScrollsWhereNoScrollViewIsOrScrollingIsOff) {
    list_->setScrollEnabled(false);
    EXPECT_FALSE(WheelScrolling::scroll(*window_, CGPointMake(50, 80), 0, -1));
    EXPECT_FALSE(WheelScrolling::scroll(*window_, CGPointMake(150, 80), 0, -1));
    EXPECT_EQ(list_->contentOffset().y, 0);
}

}  // namespace
