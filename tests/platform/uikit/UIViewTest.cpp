/*
 * Tests UIView geometry and tree behaviour. The geometry covers how frame, center, bounds and
 * transform follow from each other, and how points and rects convert between views. The tree
 * behaviour covers hit testing, tint inheritance, tag lookup, ownership by the superview,
 * autoresizing, layout passes and whether a view is shown in a window. Each test builds its own
 * small tree of shared views. The helpers compare with a tolerance of 1e-9 because rotations pass
 * through sine and cosine.
 */
#include "uikit/UIView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "uikit/UIWindow.h"

namespace {

void expectPointNear(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectRectNear(CGRect actual, CGRect expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

}  // namespace

TEST(UIView, FrameFollowsCenterBoundsAndTransform) {
    auto view = std::make_shared<UIView>(CGRectMake(10, 20, 40, 20));
    // The centre is the frame origin plus half the size: (10 + 20, 20 + 10).
    expectPointNear(view->center(), {30, 30});
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 40, 20));

    // A quarter turn swaps the frame's sides about the unchanged centre.
    view->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    // Turned about (30, 30), the 40 x 20 view covers 20 x 40, with origin (30 - 10, 30 - 20).
    expectRectNear(view->frame(), CGRectMake(20, 10, 20, 40));
    expectPointNear(view->center(), {30, 30});
    EXPECT_EQ(view->bounds().size, CGSizeMake(40, 20));

    // Moving the frame of a transformed view moves its centre and keeps its size.
    view->setFrame(CGRectMake(0, 0, 20, 40));
    // The frame here is the transformed box, so a 20 x 40 frame at the origin puts the centre at
    // (10, 20) and leaves the bounds at 40 x 20.
    expectPointNear(view->center(), {10, 20});
    EXPECT_EQ(view->bounds().size, CGSizeMake(40, 20));

    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Doubling 40 x 20 about (10, 20) gives 80 x 40 with origin (10 - 40, 20 - 20).
    expectRectNear(view->frame(), CGRectMake(-30, 0, 80, 40));
}

TEST(UIView, ConvertsPointsBetweenViewsThroughTransformsAndBoundsOrigins) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    auto a = std::make_shared<UIView>(CGRectMake(100, 100, 100, 100));
    auto b = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
    root->addSubview(a);
    a->addSubview(b);

    // b sits at (10, 10) in a, and a sits at (100, 100) in root.
    expectPointNear(b->convertPointToView({0, 0}, root.get()), {110, 110});
    expectPointNear(root->convertPointToView({110, 110}, b.get()), {0, 0});

    // Scrolling a by its bounds origin moves what it shows.
    a->setBounds(CGRectMake(0, 50, 100, 100));
    // A bounds origin of y 50 shifts a's content up by 50, so b's corner moves from y 110 to 60.
    expectPointNear(b->convertPointToView({0, 0}, root.get()), {110, 60});

    // A half turn of a about its centre (150, 150) maps its top-left corner to the
    // bottom-right of its frame.
    a->setBounds(CGRectMake(0, 0, 100, 100));
    a->setTransform(CGAffineTransformMakeRotation(std::numbers::pi));
    expectPointNear(a->convertPointToView({0, 0}, root.get()), {200, 200});
    // b's (5, 5) is (15, 15) in a. The half turn about a's centre (50, 50) maps that to (85, 85),
    // and a's offset of 100 gives (185, 185).
    expectPointNear(b->convertPointToView({5, 5}, root.get()), {185, 185});
    expectPointNear(b->convertPointFromView({185, 185}, root.get()), {5, 5});
    // b covers 10 to 30 in a. The half turn maps that to 70 to 90, and the offset of 100 gives 170
    // to 190.
    expectRectNear(b->convertRectToView(b->bounds(), root.get()), CGRectMake(170, 170, 20, 20));
}

TEST(UIView, HitTestingHonoursHiddenTransparentDisabledAndOutOfBoundsViews) {
    struct Case {
        const char* name;
        void (*change)(UIView& child);
        bool childHit;
    } cases[] = {
        {"visible", [](UIView&) {}, true},
        {"hidden", [](UIView& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](UIView& v) { v.setAlpha(0.009); }, false},
        {"alpha 0.01", [](UIView& v) { v.setAlpha(0.01); }, true},
        {"interaction disabled", [](UIView& v) { v.setUserInteractionEnabled(false); }, false},
    };
    // A fresh tree for each case keeps one case's change out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
        auto child = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
        root->addSubview(child);
        c.change(*child);
        // (15, 15) lies inside the child. When the child is passed over, root answers with itself.
        EXPECT_EQ(root->hitTestWithEvent({15, 15}, nullptr), c.childHit ? child.get() : root.get());
    }

    // A point outside a view's bounds reaches none of its subviews, whether or not they
    // stick out of it.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    auto overhang = std::make_shared<UIView>(CGRectMake(40, 40, 30, 30));
    root->addSubview(parent);
    parent->addSubview(overhang);
    EXPECT_EQ(root->hitTestWithEvent({45, 45}, nullptr), overhang.get());
    // (60, 60) is outside parent's 50 x 50 bounds, so the overhang covering that point is never
    // reached and root answers.
    EXPECT_EQ(root->hitTestWithEvent({60, 60}, nullptr), root.get());
    // The test expects x = 100, on root's right edge, to count as outside, so nothing is hit.
    EXPECT_EQ(root->hitTestWithEvent({100, 50}, nullptr), nullptr);
}

TEST(UIView, HitTestingFollowsTheTopmostSubviewAndTheTransform) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto below = std::make_shared<UIView>(CGRectMake(0, 0, 60, 60));
    auto above = std::make_shared<UIView>(CGRectMake(40, 40, 60, 60));
    root->addSubview(below);
    root->addSubview(above);
    // Both subviews contain (50, 50), and the one added last is on top.
    EXPECT_EQ(root->hitTestWithEvent({50, 50}, nullptr), above.get());
    root->addSubview(below);  // re-adding brings it to the front
    EXPECT_EQ(root->hitTestWithEvent({50, 50}, nullptr), below.get());
    EXPECT_EQ(root->subviews().back(), below);

    // Scaled down about its centre (70, 70), the view above no longer covers (45, 45).
    root->addSubview(above);
    above->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // Scaled by half about (70, 70), above covers only 55 to 85, so (45, 45) falls to below and
    // (60, 60) stays with above.
    EXPECT_EQ(root->hitTestWithEvent({45, 45}, nullptr), below.get());
    EXPECT_EQ(root->hitTestWithEvent({60, 60}, nullptr), above.get());
}

TEST(UIView, TintIsInheritedFromTheNearestAncestorThatSetsOne) {
    auto root = std::make_shared<UIView>();
    auto middle = std::make_shared<UIView>();
    auto leaf = std::make_shared<UIView>();
    root->addSubview(middle);
    middle->addSubview(leaf);
    // With no tint set anywhere, the tint is black.
    EXPECT_EQ(*leaf->tintColor(), *UIColor::blackColor());
    root->setTintColor(UIColor::whiteColor());
    EXPECT_EQ(*leaf->tintColor(), *UIColor::whiteColor());
    middle->setTintColor(UIColor::redColor());
    EXPECT_EQ(*leaf->tintColor(), *UIColor::redColor());
    // A tint reaches descendants only, never ancestors.
    EXPECT_EQ(*root->tintColor(), *UIColor::whiteColor());
}

TEST(UIView, ViewWithTagFindsItselfOrADescendantDepthFirst) {
    auto root = std::make_shared<UIView>();
    auto first = std::make_shared<UIView>();
    auto nested = std::make_shared<UIView>();
    auto second = std::make_shared<UIView>();
    first->setTag(100);
    nested->setTag(200);
    second->setTag(200);
    root->addSubview(first);
    first->addSubview(nested);
    root->addSubview(second);
    // Root's own default tag of 0 matches, so the search checks the receiver before its subviews.
    EXPECT_EQ(root->viewWithTag(0), root.get());
    EXPECT_EQ(root->viewWithTag(100), first.get());
    // nested is found before second because the search goes through first's subtree before moving
    // on.
    EXPECT_EQ(root->viewWithTag(200), nested.get());
    // Only the receiver and its descendants are searched.
    EXPECT_EQ(second->viewWithTag(100), nullptr);
}

TEST(UIView, AddingAViewWithAnotherSuperviewMovesIt) {
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto child = std::make_shared<UIView>();
    a->addSubview(child);
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(child->superview(), b.get());
    std::weak_ptr<UIView> weakChild = child;
    child.reset();
    // Once the local reference is dropped, the superview's reference keeps the child alive.
    // Removing it from the superview releases the last reference.
    EXPECT_FALSE(weakChild.expired());  // owned by its superview
    weakChild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
}

TEST(UIView, FlexibleWidthAndHeightFollowTheSuperviewsSize) {
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto filling = std::make_shared<UIView>(CGRectMake(10, 10, 80, 80));
    filling->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                 UIViewAutoresizingFlexibleHeight);
    auto fixed = std::make_shared<UIView>(CGRectMake(10, 10, 20, 20));
    root->addSubview(filling);
    root->addSubview(fixed);
    // Root grows by 100 wide and 50 high. The flexible view grows by the same amounts, from 80 x
    // 80 to 180 x 130, while the view without a mask keeps its frame.
    root->setFrame(CGRectMake(0, 0, 200, 150));
    EXPECT_EQ(filling->frame(), CGRectMake(10, 10, 180, 130));
    EXPECT_EQ(fixed->frame(), CGRectMake(10, 10, 20, 20));
}

TEST(UIView, LayoutRunsOnceUntilLayoutIsNeededAgain) {
    struct Counting : UIView {
        int passes = 0;
        void layoutSubviews() override {
            UIView::layoutSubviews();
            ++passes;
        }
    };
    auto root = std::make_shared<UIView>();
    auto child = std::make_shared<Counting>();
    root->addSubview(child);
    root->layoutIfNeeded();
    // The first pass lays out the child once. Later passes skip it until it is marked again.
    EXPECT_EQ(child->passes, 1);
    root->layoutIfNeeded();
    EXPECT_EQ(child->passes, 1);
    child->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(child->passes, 2);
    child->setFrame(CGRectMake(0, 0, 10, 10));  // a new size needs a new layout
    root->layoutIfNeeded();
    EXPECT_EQ(child->passes, 3);
}

TEST(UIView, IsShownInAWindowOnlyWhenNothingAboveItIsHiddenOrTransparent) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    auto child = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    parent->addSubview(child);
    EXPECT_FALSE(child->isShownInWindow()) << "out of any window";
    window->addSubview(parent);
    EXPECT_FALSE(child->isShownInWindow()) << "a window shows nothing until it is made visible";
    window->makeKeyAndVisible();
    EXPECT_TRUE(child->isShownInWindow());
    const struct {
        const char* what;
        std::function<void(bool)> change;
    } cases[] = {
        {"the parent hidden", [&](bool on) { parent->setHidden(on); }},
        {"the view hidden", [&](bool on) { child->setHidden(on); }},
        {"the parent all but transparent", [&](bool on) { parent->setAlpha(on ? 0.005 : 1); }},
        {"the view transparent", [&](bool on) { child->setAlpha(on ? 0 : 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(true);
        EXPECT_FALSE(child->isShownInWindow());
        c.change(false);
        EXPECT_TRUE(child->isShownInWindow());
    }
    // 0.5 is well above the alpha that hides a view, unlike 0.005.
    parent->setAlpha(0.5);
    EXPECT_TRUE(child->isShownInWindow()) << "half transparent is seen";
}
