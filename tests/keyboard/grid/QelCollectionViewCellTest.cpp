/*
 * Tests a collection view cell loaded from the keyboard's nib: a long press reports to its
 * delegate, edit mode detaches that recogniser and starts a wiggle, and normal mode straightens
 * the cell and fades out its delete badge. setEditEnable only records the mode; each test then
 * calls setupCell, which is what applies it. The wiggle's angle and swing time come from one draw
 * of a class-wide random source, which tests replace with a fixed function and TearDown resets to
 * nullptr so later tests get the default again. Time moves only when the main run loop is
 * advanced, directly or through the finger's waits.
 */
#include "keyboard/grid/QelCollectionViewCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/grid/QelCollectionViewCellDelegate.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UINib.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

// Counts delegate reports and remembers the last cell, which it does not own.
class LongPressCounter : public QelCollectionViewCellDelegate {
public:
    void QelCollectionViewCellDelegateLongPressButtonPressed(QelCollectionViewCell* cell) override {
        ++reports;
        lastCell = cell;
    }
    int reports = 0;
    QelCollectionViewCell* lastCell = nullptr;
};

// Reads the rotation from the transform's a and b, the cosine and sine of a pure rotation; a
// rotation of 3 degrees gives 3.
double degreesOf(const CGAffineTransform& transform) {
    return std::atan2(transform.b, transform.a) * 180.0 / 3.141592653589793;
}

// Compares shared pointers by identity, so a recogniser the cell made but never added reads as not
// attached.
bool isAttached(const QelCollectionViewCell& cell) {
    for (const auto& recognizer : cell.gestureRecognizers()) {
        if (recognizer == cell.longPressGestureRecognizer()) {
            return true;
        }
    }
    return false;
}

class QelCollectionViewCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        // Points the main bundle at the source resources so that the nib below can be found by
        // name.
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        registerKeyboardClasses();
        const auto objects = UINib::loadNibNamedOwnerOptions("QelCollectionViewCell", nullptr, {});
        ASSERT_FALSE(objects.empty());
        cell = std::dynamic_pointer_cast<QelCollectionViewCell>(objects.front());
        ASSERT_NE(cell, nullptr);
        // A 40 by 40 frame at (100, 100) puts the cell's centre at (120, 120), where the tests
        // press.
        cell->setFrame(CGRectMake(100, 100, 40, 40));
        window->makeKeyAndVisible();
        window->addSubview(cell);
        cell->setQelDelegate(&delegate);
    }
    void TearDown() override { QelCollectionViewCell::setRandomSource(nullptr); }

    UIView* badge() const { return cell->deleteBadge(); }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<QelCollectionViewCell> cell;
    LongPressCounter delegate;
};

// Holding for 3 seconds, far beyond a long press, must still report only once.
TEST_F(QelCollectionViewCellTest, ALongPressHeldForSecondsReportsOnce) {
    cell->setupCell();
    UITouchDriver finger(*window);
    finger.down(CGPointMake(120, 120));
    finger.wait(3.0);
    finger.up();
    EXPECT_EQ(delegate.reports, 1);
    EXPECT_EQ(delegate.lastCell, cell.get());
}

// In edit mode the recogniser is created but left off the cell, so a press never reaches the
// delegate; the first normal-mode setup attaches that same object.
TEST_F(QelCollectionViewCellTest, ALongPressInEditModeDoesNotReachTheDelegate) {
    cell->setEditEnable(true);
    cell->setupCell();
    ASSERT_NE(cell->longPressGestureRecognizer(), nullptr);
    EXPECT_FALSE(isAttached(*cell));
    UITouchDriver finger(*window);
    finger.down(CGPointMake(120, 120));
    finger.wait(1.0);
    finger.up();
    EXPECT_EQ(delegate.reports, 0);

    // The first configuration in normal mode attaches the recogniser it made before.
    cell->setEditEnable(false);
    cell->setupCell();
    EXPECT_TRUE(isAttached(*cell));
}

TEST_F(QelCollectionViewCellTest, ALongPressWithoutADelegateIsIgnored) {
    cell->setQelDelegate(nullptr);
    cell->setupCell();
    UITouchDriver finger(*window);
    finger.down(CGPointMake(120, 120));
    finger.wait(1.0);
    finger.up();
    EXPECT_EQ(delegate.reports, 0);
}

// A tap must clear the selection rather than keep it.
TEST_F(QelCollectionViewCellTest, ATapLeavesTheKeyNotSelected) {
    cell->setupCell();
    cell->setSelected(true);
    UITouchDriver finger(*window);
    finger.tap(CGPointMake(120, 120));
    EXPECT_FALSE(cell->isSelected());
}

// The table shows the angle as 3 degrees plus a jitter and the swing as 0.125 s plus the same
// jitter, with draw 0 giving -0.005 and draw 9 giving 0.004. The rotation starts at minus the
// angle, passes 0 after half a swing and reaches plus the angle after a full one; after 5 more
// swings, an odd count, it is back at plus.
TEST_F(QelCollectionViewCellTest, TheWiggleAngleAndSwingTimeFollowTheJitter) {
    struct Case {
        unsigned draw;
        double degrees;
        double swing;
    };
    const Case cases[] = {{0, 2.995, 0.120}, {9, 3.004, 0.129}, {5, 3.0, 0.125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // Each case starts from a fresh run loop so the previous case's wiggle cannot carry over.
        NSRunLoop::resetMainRunLoop();
        unsigned askedBound = 0;
        QelCollectionViewCell::setRandomSource([&](unsigned bound) {
            askedBound = bound;
            return c.draw;
        });
        cell->setEditEnable(true);
        cell->setupCell();
        EXPECT_EQ(askedBound, 10u);
        auto& loop = NSRunLoop::mainRunLoop();
        EXPECT_NEAR(degreesOf(cell->presentationTransform()), -c.degrees, 1e-6);
        loop.advance(c.swing / 2);
        EXPECT_NEAR(degreesOf(cell->presentationTransform()), 0.0, 1e-6);
        loop.advance(c.swing / 2);
        EXPECT_NEAR(degreesOf(cell->presentationTransform()), c.degrees, 1e-6);
        loop.advance(c.swing);
        EXPECT_NEAR(degreesOf(cell->presentationTransform()), -c.degrees, 1e-6);
        loop.advance(c.swing * 5);
        EXPECT_NEAR(degreesOf(cell->presentationTransform()), c.degrees, 1e-6);
        // By the end the badge has faded fully in.
        EXPECT_NEAR(badge()->presentationAlpha(), 1.0, 1e-9);
    }
}

TEST_F(QelCollectionViewCellTest, TheDefaultJitterStaysWithinItsTenValues) {
    for (int draw = 0; draw < 200; ++draw) {
        const unsigned u = QelCollectionViewCell::arc4randomUniform(10);
        ASSERT_LT(u, 10u);
        const double jitter = QelCollectionViewCell::jitterForDraw(u);
        EXPECT_GE(jitter, -0.005);
        // The small slack covers floating-point error in computing the largest jitter of 0.004.
        EXPECT_LE(jitter, 0.004 + 1e-12);
    }
}

// Leaving edit mode sets the model transform to identity at once, while the presentation reaches 0
// within 0.125 s; the badge is still partly visible then and gone by 0.5 s.
TEST_F(QelCollectionViewCellTest, NormalModeStraightensTheCellAndFadesTheBadgeOut) {
    QelCollectionViewCell::setRandomSource([](unsigned) { return 2u; });
    cell->setEditEnable(true);
    cell->setupCell();
    auto& loop = NSRunLoop::mainRunLoop();
    loop.advance(0.6);
    ASSERT_NEAR(badge()->presentationAlpha(), 1.0, 1e-9);

    cell->setEditEnable(false);
    cell->setupCell();
    EXPECT_TRUE(CGAffineTransformIsIdentity(cell->transform()));
    loop.advance(0.125);
    EXPECT_NEAR(degreesOf(cell->presentationTransform()), 0.0, 1e-9);
    EXPECT_GT(badge()->presentationAlpha(), 0.0);
    loop.advance(0.375);
    EXPECT_NEAR(badge()->presentationAlpha(), 0.0, 1e-9);
    loop.advance(1.0);
    EXPECT_NEAR(degreesOf(cell->presentationTransform()), 0.0, 1e-9);
}

// A cell built in code rather than from the nib must still wiggle and straighten; draw 5 has no
// jitter and so starts at exactly -3 degrees.
TEST_F(QelCollectionViewCellTest, ACellWithoutABadgeStillWiggles) {
    auto bare = std::make_shared<QelCollectionViewCell>(CGRectMake(0, 0, 40, 40));
    window->addSubview(bare);
    QelCollectionViewCell::setRandomSource([](unsigned) { return 5u; });
    bare->setEditEnable(true);
    bare->setupCell();
    EXPECT_NEAR(degreesOf(bare->presentationTransform()), -3.0, 1e-9);
    bare->setEditEnable(false);
    bare->setupCell();
    NSRunLoop::mainRunLoop().advance(0.2);
    EXPECT_NEAR(degreesOf(bare->presentationTransform()), 0.0, 1e-9);
}

}  // namespace
