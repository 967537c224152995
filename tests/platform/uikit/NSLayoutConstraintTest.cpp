/*
 * Checks how constraints place views when a superview lays out. Each test builds a 300 x 200
 * superview and adds children that opt out of mask translation. It attaches constraints through
 * pin and size, calls layoutIfNeeded and compares frames. A change to a constraint only marks the
 * superview, and the frame moves at the next layoutIfNeeded. Layouts that cannot be solved, and
 * constraints that span unrelated views or touch a view still translating its mask, leave frames
 * alone and write one log line, which LogCapture collects into a vector while a test runs.
 */
#include "uikit/NSLayoutConstraint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSLog.h"
#include "uikit/UIView.h"

namespace {

// A view with a fixed intrinsic content size, as a label or an image view has.
class SizedView : public UIView {
public:
    // Holds the size handed in, so a test can predict the width and height the solver takes when
    // no constraint sets them.
    explicit SizedView(CGSize size) : size_(size) {}
    CGSize intrinsicContentSize() const override { return size_; }

private:
    CGSize size_;
};

// Gives the child the marker frame (1, 2, 3, 4) and turns off mask translation, so only
// constraints place it; the tests of failed layouts check that this frame is left unchanged.
std::shared_ptr<UIView> makeChild(UIView& superview) {
    auto child = std::make_shared<UIView>(CGRectMake(1, 2, 3, 4));
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    superview.addSubview(child);
    return child;
}

std::shared_ptr<NSLayoutConstraint> pin(UIView& holder, UIView* item, NSLayoutAttribute attribute,
                                        UIView* toItem, NSLayoutAttribute toAttribute,
                                        CGFloat constant, CGFloat multiplier = 1) {
    auto constraint =
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            item, attribute, NSLayoutRelationEqual, toItem, toAttribute, multiplier, constant);
    holder.addConstraint(constraint);
    return constraint;
}

std::shared_ptr<NSLayoutConstraint> size(UIView& holder, UIView* item, NSLayoutAttribute attribute,
                                         CGFloat constant) {
    // With no second item and no attribute, the constraint reduces to item.attribute = constant,
    // as for a fixed width or height.
    return pin(holder, item, attribute, nullptr, NSLayoutAttributeNotAnAttribute, constant);
}

// Collects the log while a test runs.
class LogCapture {
public:
    // Keeps the sink that was in place so the destructor can put it back; the installed lambda
    // captures this, so the destructor's restore is what stops the sink from writing into a
    // finished capture.
    LogCapture() {
        previous_ = NSLogSetSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { NSLogSetSink(std::move(previous_)); }
    std::vector<std::string> lines;

private:
    NSLogSink previous_;
};

}  // namespace

TEST(NSLayoutConstraint, ChangingTheConstantMovesTheViewAtTheNextLayoutPassAndNotBefore) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    auto leading = pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
                       NSLayoutAttributeLeading, 20);
    pin(*superview, child.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 10);
    size(*superview, child.get(), NSLayoutAttributeWidth, 50);
    size(*superview, child.get(), NSLayoutAttributeHeight, 40);
    // With leading 20, top 10, width 50 and height 40 the child lands at (20, 10, 50, 40).
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRectMake(20, 10, 50, 40));

    // Setting the constant only marks the superview; the frame check that follows shows nothing
    // moves until layoutIfNeeded runs.
    leading->setConstant(60);
    EXPECT_EQ(leading->constant(), 60);
    EXPECT_TRUE(superview->needsLayout());
    EXPECT_EQ(child->frame(), CGRectMake(20, 10, 50, 40));

    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRectMake(60, 10, 50, 40));
}

TEST(NSLayoutConstraint, SettingTheSameConstantAsksForNoLayout) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    auto width = size(*superview, child.get(), NSLayoutAttributeWidth, 50);
    LogCapture log;  // the child's place is left open; only the marks matter here
    superview->layoutIfNeeded();
    ASSERT_FALSE(superview->needsLayout());
    // Same value as before, so the superview stays clean and no layout is asked for.
    width->setConstant(50);
    EXPECT_FALSE(superview->needsLayout());
}

TEST(NSLayoutConstraint, AViewPinnedToItsSuperviewsEdgesFollowsTheSuperviewsSize) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
        NSLayoutAttributeLeading, 8);
    pin(*superview, child.get(), NSLayoutAttributeTrailing, superview.get(),
        NSLayoutAttributeTrailing, -8);
    pin(*superview, child.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 4);
    pin(*superview, child.get(), NSLayoutAttributeBottom, superview.get(), NSLayoutAttributeBottom,
        -6);
    // Width is 300 - 8 - 8 = 284 and height 200 - 4 - 6 = 190; the trailing and bottom constants
    // are negative because the child's edges sit inside the superview's.
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRectMake(8, 4, 284, 190));

    // Resizing the superview re-solves the same constraints: 500 - 16 = 484 wide and 100 - 10 = 90
    // high, with the origin unchanged.
    superview->setFrame(CGRectMake(0, 0, 500, 100));
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRectMake(8, 4, 484, 90));
}

TEST(NSLayoutConstraint, ResolvesEachArrangementOfEdgesCentresAndSizes) {
    // Each case starts from a fresh 300 x 200 superview, so every expected frame can be worked out
    // from that size alone.
    struct Case {
        std::string name;
        // Adds the views and constraints to a 300 x 200 superview; gives the view to check.
        std::function<UIView*(UIView& superview)> build;
        CGRect expected;
    };
    const std::vector<Case> cases = {
        {"centred with a fixed size",
         [](UIView& s) {
             auto v = makeChild(s);
             // Centre x 150 minus half of 100 gives x 100; centre y 100 + 10 = 110 minus half of
             // 40 gives y 90.
             pin(s, v.get(), NSLayoutAttributeCenterX, &s, NSLayoutAttributeCenterX, 0);
             pin(s, v.get(), NSLayoutAttributeCenterY, &s, NSLayoutAttributeCenterY, 10);
             size(s, v.get(), NSLayoutAttributeWidth, 100);
             size(s, v.get(), NSLayoutAttributeHeight, 40);
             return v.get();
         },
         CGRectMake(100, 90, 100, 40)},
        {"width a fraction of the superview's, height from the width",
         [](UIView& s) {
             auto v = makeChild(s);
             // Width = 0.5 * 300 - 10 = 140 and height = 0.25 * 140 = 35; trailing at 300 gives x
             // 160 and bottom at 200 gives y 165. The height depends on the view's own width, so
             // the width has to be resolved first.
             pin(s, v.get(), NSLayoutAttributeWidth, &s, NSLayoutAttributeWidth, -10, 0.5);
             pin(s, v.get(), NSLayoutAttributeHeight, v.get(), NSLayoutAttributeWidth, 0, 0.25);
             pin(s, v.get(), NSLayoutAttributeTrailing, &s, NSLayoutAttributeTrailing, 0);
             pin(s, v.get(), NSLayoutAttributeBottom, &s, NSLayoutAttributeBottom, 0);
             return v.get();
         },
         CGRectMake(160, 165, 140, 35)},
        {"siblings chained: b.leading = a.trailing + 8",
         [](UIView& s) {
             auto a = makeChild(s);
             auto b = makeChild(s);
             // b's constraints come first, so they wait for a's.
             pin(s, b.get(), NSLayoutAttributeLeading, a.get(), NSLayoutAttributeTrailing, 8);
             pin(s, b.get(), NSLayoutAttributeTrailing, &s, NSLayoutAttributeTrailing, 0);
             pin(s, b.get(), NSLayoutAttributeTop, a.get(), NSLayoutAttributeTop, 0);
             pin(s, b.get(), NSLayoutAttributeHeight, a.get(), NSLayoutAttributeHeight, 0);
             // a's leading 10 and width 50 put its trailing at 60, so b starts at 68 and runs to
             // 300, 232 wide; b copies a's top 5 and height 30.
             pin(s, a.get(), NSLayoutAttributeLeading, &s, NSLayoutAttributeLeading, 10);
             size(s, a.get(), NSLayoutAttributeWidth, 50);
             pin(s, a.get(), NSLayoutAttributeTop, &s, NSLayoutAttributeTop, 5);
             size(s, a.get(), NSLayoutAttributeHeight, 30);
             return b.get();
         },
         CGRectMake(68, 5, 232, 30)},
        {"superview as first item: superview.trailing = view.trailing + 20",
         [](UIView& s) {
             auto v = makeChild(s);
             // Here the superview is the first item: 300 = v.trailing + 20 puts v's trailing at
             // 280, so with width 30 it starts at 250; the bottom works the same way, 200 - 20 -
             // 30 = 150.
             pin(s, &s, NSLayoutAttributeTrailing, v.get(), NSLayoutAttributeTrailing, 20);
             pin(s, &s, NSLayoutAttributeBottom, v.get(), NSLayoutAttributeBottom, 20);
             size(s, v.get(), NSLayoutAttributeWidth, 30);
             size(s, v.get(), NSLayoutAttributeHeight, 30);
             return v.get();
         },
         CGRectMake(250, 150, 30, 30)},
        {"one edge and the intrinsic content size",
         [](UIView& s) {
             // No width or height constraint, so the size 42 x 17 comes from intrinsicContentSize;
             // centre y 100 minus 8.5 gives 91.5.
             auto v = std::make_shared<SizedView>(CGSizeMake(42, 17));
             v->setTranslatesAutoresizingMaskIntoConstraints(false);
             s.addSubview(v);
             pin(s, v.get(), NSLayoutAttributeLeading, &s, NSLayoutAttributeLeading, 3);
             pin(s, v.get(), NSLayoutAttributeCenterY, &s, NSLayoutAttributeCenterY, 0);
             return v.get();
         },
         CGRectMake(3, 91.5, 42, 17)},
        {"constraints beat the intrinsic content size",
         [](UIView& s) {
             auto v = std::make_shared<SizedView>(CGSizeMake(42, 17));
             v->setTranslatesAutoresizingMaskIntoConstraints(false);
             s.addSubview(v);
             // Leading and trailing fix the width at 300, overriding the intrinsic 42, while the
             // height still falls back to the intrinsic 17.
             pin(s, v.get(), NSLayoutAttributeLeading, &s, NSLayoutAttributeLeading, 0);
             pin(s, v.get(), NSLayoutAttributeTrailing, &s, NSLayoutAttributeTrailing, 0);
             pin(s, v.get(), NSLayoutAttributeTop, &s, NSLayoutAttributeTop, 0);
             return v.get();
         },
         CGRectMake(0, 0, 300, 17)},
        {"a view that translates its mask anchors a constrained sibling",
         [](UIView& s) {
             // This view keeps translating its mask, so its frame (10, 20, 30, 40) is taken as
             // given: v's top is its bottom, 60, plus 2, and v's height is half of 40.
             auto anchor = std::make_shared<UIView>(CGRectMake(10, 20, 30, 40));
             s.addSubview(anchor);
             auto v = makeChild(s);
             pin(s, v.get(), NSLayoutAttributeTop, anchor.get(), NSLayoutAttributeBottom, 2);
             pin(s, v.get(), NSLayoutAttributeLeading, anchor.get(), NSLayoutAttributeLeading, 0);
             pin(s, v.get(), NSLayoutAttributeWidth, anchor.get(), NSLayoutAttributeWidth, 0);
             pin(s, v.get(), NSLayoutAttributeHeight, anchor.get(), NSLayoutAttributeHeight, 0,
                 0.5);
             return v.get();
         },
         CGRectMake(10, 62, 30, 20)},
        {"a size constraint held by the view itself",
         [](UIView& s) {
             auto v = makeChild(s);
             // The size constraints sit on the view itself rather than on its superview, and they
             // still count in the superview's layout.
             size(*v, v.get(), NSLayoutAttributeWidth, 25);
             size(*v, v.get(), NSLayoutAttributeHeight, 15);
             pin(s, v.get(), NSLayoutAttributeLeft, &s, NSLayoutAttributeLeft, 1);
             pin(s, v.get(), NSLayoutAttributeTop, &s, NSLayoutAttributeTop, 2);
             return v.get();
         },
         CGRectMake(1, 2, 25, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so any log line belongs to that case alone.
        LogCapture log;
        auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
        UIView* view = c.build(*superview);
        superview->layoutIfNeeded();
        EXPECT_EQ(view->frame(), c.expected);
        // gtest streams the message only when the expectation fails, so front() is only reached
        // when the log holds a line.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST(NSLayoutConstraint, AViewThatTranslatesItsMaskKeepsItsFrame) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    // This child keeps mask translation on, so its frame (5, 6, 7, 8) must survive a leading
    // constraint of 100.
    auto child = std::make_shared<UIView>(CGRectMake(5, 6, 7, 8));
    superview->addSubview(child);
    // Set up before the constraint is added, so a warning is caught whether it is written when the
    // constraint is added or at layout.
    LogCapture log;
    pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
        NSLayoutAttributeLeading, 100);
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRectMake(5, 6, 7, 8));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("translates its autoresizing mask"), std::string::npos)
        << log.lines[0];
}

// Each case lays out twice on a fresh superview; the log must end with exactly one line naming the
// failure.
TEST(NSLayoutConstraint, ABadLayoutIsReportedOnceAndLeavesTheFrame) {
    struct Case {
        std::string name;
        std::function<void(UIView& superview, UIView& view)> constrain;
        std::string reported;
    };
    const std::vector<Case> cases = {
        {"conflicting: both edges pinned and a width that does not fit",
         [](UIView& s, UIView& v) {
             // Pinning both edges forces width 300, against the width constraint of 50.
             pin(s, &v, NSLayoutAttributeLeading, &s, NSLayoutAttributeLeading, 0);
             pin(s, &v, NSLayoutAttributeTrailing, &s, NSLayoutAttributeTrailing, 0);
             size(s, &v, NSLayoutAttributeWidth, 50);
             pin(s, &v, NSLayoutAttributeTop, &s, NSLayoutAttributeTop, 0);
             size(s, &v, NSLayoutAttributeHeight, 50);
         },
         "cannot satisfy"},
        {"underdetermined: no vertical position",
         [](UIView& s, UIView& v) {
             // Height is fixed but nothing sets top, bottom or centre y, so the vertical position
             // stays open.
             pin(s, &v, NSLayoutAttributeLeading, &s, NSLayoutAttributeLeading, 0);
             size(s, &v, NSLayoutAttributeWidth, 50);
             size(s, &v, NSLayoutAttributeHeight, 50);
         },
         "too few constraints"},
        {"negative size",
         [](UIView& s, UIView& v) {
             // Leading at the superview's trailing, 300, and trailing at its leading, 0, give a
             // width of -300.
             pin(s, &v, NSLayoutAttributeLeading, &s, NSLayoutAttributeTrailing, 0);
             pin(s, &v, NSLayoutAttributeTrailing, &s, NSLayoutAttributeLeading, 0);
             pin(s, &v, NSLayoutAttributeTop, &s, NSLayoutAttributeTop, 0);
             size(s, &v, NSLayoutAttributeHeight, 50);
         },
         "negative width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
        auto view = makeChild(*superview);
        c.constrain(*superview, *view);
        superview->layoutIfNeeded();
        // The frame from makeChild, (1, 2, 3, 4), shows that a failed layout leaves the view where
        // it was.
        EXPECT_EQ(view->frame(), CGRectMake(1, 2, 3, 4));
        // A second forced layout of the same bad constraints must not log again, which the
        // single-line check that follows confirms.
        superview->setNeedsLayout();
        superview->layoutIfNeeded();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.reported), std::string::npos) << log.lines[0];
    }
}

TEST(NSLayoutConstraint, AConstraintWhoseViewIsGoneTakesNoPart) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto kept = makeChild(*superview);
    auto gone = makeChild(*superview);
    // This constraint refers to a view that is about to be removed and released.
    auto constraint = pin(*superview, kept.get(), NSLayoutAttributeLeading, gone.get(),
                          NSLayoutAttributeTrailing, 0);
    pin(*superview, kept.get(), NSLayoutAttributeLeading, superview.get(), NSLayoutAttributeLeading,
        7);
    pin(*superview, kept.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 0);
    size(*superview, kept.get(), NSLayoutAttributeWidth, 10);
    size(*superview, kept.get(), NSLayoutAttributeHeight, 10);
    gone->removeFromSuperview();
    gone.reset();
    // The constraint does not keep its second item alive, so releasing the last shared pointer
    // clears it.
    EXPECT_EQ(constraint->secondItem(), nullptr);
    LogCapture log;
    // Were the cleared constraint still solved, kept's leading would have to match both a missing
    // view and 7; the x of 7 and the empty log show it is skipped.
    superview->layoutIfNeeded();
    EXPECT_EQ(kept->frame(), CGRectMake(7, 0, 10, 10));
    EXPECT_TRUE(log.lines.empty());
}

TEST(NSLayoutConstraint, AnInactiveConstraintTakesNoPart) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
        NSLayoutAttributeLeading, 0);
    auto wide = size(*superview, child.get(), NSLayoutAttributeWidth, 100);
    // Two width constraints that disagree; deactivating narrow before layout leaves only 100, so
    // no conflict is reported.
    auto narrow = size(*superview, child.get(), NSLayoutAttributeWidth, 20);
    narrow->setActive(false);
    pin(*superview, child.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 0);
    size(*superview, child.get(), NSLayoutAttributeHeight, 10);
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.width, 100);

    // Swapping which one is active marks the superview for layout, and the next pass gives width
    // 20.
    wide->setActive(false);
    narrow->setActive(true);
    EXPECT_TRUE(superview->needsLayout());
    superview->layoutIfNeeded();
    EXPECT_EQ(child->frame().size.width, 20);
}

TEST(NSLayoutConstraint, ATransformedViewIsPlacedByItsCentreAndSize) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    const CGAffineTransform rotation = CGAffineTransformMakeRotation(0.3);
    child->setTransform(rotation);
    pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
        NSLayoutAttributeLeading, 10);
    pin(*superview, child.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 20);
    size(*superview, child.get(), NSLayoutAttributeWidth, 40);
    size(*superview, child.get(), NSLayoutAttributeHeight, 60);
    // The checks below use centre and bounds rather than frame: leading 10 with width 40 and top
    // 20 with height 60 give the centre (30, 50), and the rotation stays as it was set.
    superview->layoutIfNeeded();
    EXPECT_EQ(child->center(), CGPointMake(30, 50));
    EXPECT_EQ(child->bounds().size, CGSizeMake(40, 60));
    EXPECT_EQ(child->transform(), rotation);
}

TEST(NSLayoutConstraint, AConstraintAcrossLevelsOfTheTreeIsReportedAndIgnored) {
    auto superview = std::make_shared<UIView>(CGRectMake(0, 0, 300, 200));
    auto child = makeChild(*superview);
    // The container is a sibling of child, so the grandchild placed inside it sits one level below
    // child.
    auto container = std::make_shared<UIView>(CGRectMake(0, 100, 300, 100));
    superview->addSubview(container);
    auto grandchild = makeChild(*container);
    pin(*superview, child.get(), NSLayoutAttributeLeading, superview.get(),
        NSLayoutAttributeLeading, 5);
    pin(*superview, child.get(), NSLayoutAttributeTop, superview.get(), NSLayoutAttributeTop, 5);
    size(*superview, child.get(), NSLayoutAttributeWidth, 10);
    size(*superview, child.get(), NSLayoutAttributeHeight, 10);
    // grandchild and child are neither siblings nor a view and its superview, so this is the
    // constraint to be rejected.
    auto across = pin(*superview, grandchild.get(), NSLayoutAttributeLeading, child.get(),
                      NSLayoutAttributeTrailing, 0);
    // The identifier begins the log line, which lets the test find which constraint was reported.
    across->setIdentifier("across");
    LogCapture log;
    superview->layoutIfNeeded();
    // The rejected constraint does not disturb the rest: child still gets (5, 5, 10, 10).
    EXPECT_EQ(child->frame(), CGRectMake(5, 5, 10, 10));
    // Falls back to an empty string, so the finds below fail cleanly instead of reading from an
    // empty log.
    const std::string all = log.lines.empty() ? "" : log.lines.front();
    EXPECT_NE(all.find("across: "), std::string::npos) << all;
    EXPECT_NE(all.find("neither siblings nor a view and its superview"), std::string::npos) << all;
}
