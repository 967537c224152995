/*
 * Tests the tooltip that names a grid key once the pointer has rested on it for
 * KeyHoverTooltip::kDelay. The tests drive it through pointerMoved, pointerPressed and
 * pointerLeft, and move time with the main run loop's virtual clock. They check the shown
 * description, the view's labels and frame, and that touches pass through the view. The fixture
 * scrolls the grid so keys of section 1 are in sight, and converts key centres to window
 * coordinates. Further tests check that a destroyed tooltip, or one whose run loop was replaced,
 * leaves no scheduled work or stage observers behind, and how KeyTooltipView shortens and places
 * itself.
 */
#include "program/session/KeyHoverTooltip.h"

#include "app/program/session/HostSessionFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program/session/SessionKeyboard.h"
#include "foundation/NSRunLoop.h"
#include "program/script/ScriptTargets.h"
#include "program/session/KeyTooltipView.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

namespace {

const std::string kSun = "\u2600\uFE0E";
const std::string kMoon = "\u263D";

// A session scrolled to the weather symbols, with the pointer driven as the window would.
class KeyHoverTooltipTest : public HostSessionFixture {
public:
    // The scroll is not animated so the offset holds at once, and running the due work lets
    // anything the scroll scheduled finish before a test asks where a key is.
    void startFresh() override {
        HostSessionFixture::startFresh();
        grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
            {1, 0}, UICollectionViewScrollPositionTop, false);
        NSRunLoop::mainRunLoop().runDueWork();
    }

    UICollectionView& grid() { return *sessionKeyboard(*session)->characterCollectionView(); }
    HostSession& hostSession() { return *session; }
    KeyHoverTooltip& tooltip() { return session->hoverTooltip(); }

    // The centre of a visible key, in the window's coordinates.
    CGPoint keyPoint(const std::string& text) {
        // characterKeyCentre gives the key's centre in the keyboard's coordinates, and adding
        // keyboardOrigin moves it into the window's coordinates, which is where pointer events
        // arrive.
        const CGPoint centre = ScriptTargets::characterKeyCentre(*session, text, 1);
        const CGPoint origin = session->keyboardOrigin();
        return CGPointMake(centre.x + origin.x, centre.y + origin.y);
    }

    void hover(CGPoint point) {
        tooltip().pointerMoved(point);
        // Running due work after each move lets what the move scheduled or cancelled take effect
        // before the test advances the clock or reads the result.
        NSRunLoop::mainRunLoop().runDueWork();
    }

    void advance(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }

    std::string shownText() {
        const auto& shown = tooltip().shownDescription();
        // "(none)" stands for no description, so a failed comparison prints a readable value.
        return shown ? shown->text() : "(none)";
    }

    // The view being a direct child of the window is how these tests tell that the tooltip is on
    // screen.
    bool viewInWindow() { return tooltip().view()->superview() == session->window().get(); }
};

// Timing: 0.3 + 0.29 = 0.59 s after the first move shows nothing, and 0.01 s more shows kSun, so
// the wait runs from the first arrival on the key and a move within the key does not restart it.
TEST_F(KeyHoverTooltipTest, ShowsWhatTheKeyIsWhenThePointerRestsOnItForTheDelay) {
    const CGPoint sun = keyPoint(kSun);
    hover(sun);
    advance(0.3);
    // Moving within the same key does not start the wait again.
    hover(CGPointMake(sun.x + 2, sun.y + 2));
    advance(0.29);
    EXPECT_EQ(shownText(), "(none)");
    EXPECT_FALSE(viewInWindow());
    advance(0.01);
    EXPECT_EQ(shownText(), kSun);
    ASSERT_TRUE(viewInWindow());
    const KeyTooltipView& view = *tooltip().view();
    EXPECT_EQ(view.symbolLabel().text(), kSun);
    EXPECT_EQ(view.codePointsLabel().text(), "U+2600 U+FE0E");
    EXPECT_EQ(view.namesLabel().text(), "Black sun with rays\nVariation selector-15");
    const CGRect window = session->window()->bounds();
    // The four checks keep the whole tooltip frame inside the window's bounds.
    const CGRect frame = view.frame();
    EXPECT_GE(CGRectGetMinX(frame), CGRectGetMinX(window));
    EXPECT_GE(CGRectGetMinY(frame), CGRectGetMinY(window));
    EXPECT_LE(CGRectGetMaxX(frame), CGRectGetMaxX(window));
    EXPECT_LE(CGRectGetMaxY(frame), CGRectGetMaxY(window));
}

TEST_F(KeyHoverTooltipTest, NamesTheSymbolInThePersonsLanguageWhereItHasAName) {
    std::vector<std::string> asked;
    tooltip().setShortName([&asked](const std::string& text) -> std::optional<std::string> {
        asked.push_back(text);
        return text == kSun ? std::optional<std::string>("Sonne") : std::nullopt;
    });
    const struct {
        const std::string& key;
        const char* names;
    } cases[] = {{kSun, "Sonne"}, {kMoon, "First quarter moon"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        hover(keyPoint(c.key));
        advance(KeyHoverTooltip::kDelay);
        ASSERT_EQ(shownText(), c.key);
        EXPECT_EQ(tooltip().view()->namesLabel().text(), c.names);
        // Leaving between cases ends this tooltip, so the next hover starts a fresh wait.
        tooltip().pointerLeft();
    }
    // Each shown key is looked up exactly once, in hover order.
    EXPECT_EQ(asked, (std::vector<std::string>{kSun, kMoon}));
}

TEST_F(KeyHoverTooltipTest, HidesInEveryWayAndStaysHidden) {
    struct Case {
        const char* way;
        std::function<void(KeyHoverTooltipTest&)> act;
    };
    const Case cases[] = {
        {"the pointer leaves the window",
         [](KeyHoverTooltipTest& t) { t.tooltip().pointerLeft(); }},
        {"a button is pressed", [](KeyHoverTooltipTest& t) { t.tooltip().pointerPressed(); }},
        {"the pointer goes where there is no key",
         [](KeyHoverTooltipTest& t) { t.hover(CGPointMake(5, 5)); }},
        {"the grid scrolls",
         [](KeyHoverTooltipTest& t) {
             const CGPoint offset = t.grid().contentOffset();
             // A scroll of only 3 points is enough to hide the tooltip.
             t.grid().setContentOffset(CGPointMake(offset.x, offset.y + 3));
             NSRunLoop::mainRunLoop().runDueWork();
         }},
        {"the keyboard gives way to the next one",
         [](KeyHoverTooltipTest&
                t) {  // The next turn of the run loop finds no key under the pointer.
             t.hostSession().advanceToNextInputMode();
             NSRunLoop::mainRunLoop().runDueWork();
         }},
    };
    // Each way of hiding is tried both during the wait (0.3 s in) and after the tooltip is shown
    // (0.6 s in). Advancing a further second afterwards proves that a pending wait was cancelled
    // and not only hidden.
    for (const bool shown : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.way) + (shown ? ", shown" : ", waiting"));
            // startFresh resets the session, so one case's state does not carry into the next.
            startFresh();
            hover(keyPoint(kSun));
            advance(shown ? 0.6 : 0.3);
            ASSERT_EQ(shownText(), shown ? kSun : "(none)");
            c.act(*this);
            EXPECT_EQ(shownText(), "(none)");
            EXPECT_FALSE(viewInWindow());
            advance(1);
            EXPECT_EQ(shownText(), "(none)");
        }
    }
}

// Moving to kMoon hides kSun's tooltip at once, and kMoon then needs the full 0.6 s of its own:
// nothing shows at 0.59 s.
TEST_F(KeyHoverTooltipTest, MovingToAnotherKeyWaitsAgainForThatKey) {
    hover(keyPoint(kSun));
    advance(0.6);
    hover(keyPoint(kMoon));
    EXPECT_EQ(shownText(), "(none)");
    advance(0.59);
    EXPECT_EQ(shownText(), "(none)");
    advance(0.01);
    EXPECT_EQ(shownText(), kMoon);
}

// After a press, moves within the same key and a further second of waiting show nothing; only
// reaching another key starts a new wait.
TEST_F(KeyHoverTooltipTest, APressKeepsItAwayFromThatKeyUntilThePointerReachesAnother) {
    const CGPoint sun = keyPoint(kSun);
    hover(sun);
    advance(0.6);
    tooltip().pointerPressed();
    hover(CGPointMake(sun.x + 1, sun.y));
    advance(1);
    EXPECT_EQ(shownText(), "(none)");
    hover(keyPoint(kMoon));
    advance(0.6);
    EXPECT_EQ(shownText(), kMoon);
}

TEST_F(KeyHoverTooltipTest, TakesNoTouches) {
    hover(keyPoint(kSun));
    advance(0.6);
    ASSERT_TRUE(viewInWindow());
    const CGRect frame = tooltip().view()->frame();
    UIView* hit = session->window()->hitTestWithEvent(
        CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)), nullptr);
    // Walking from the hit view up through its superviews must never meet the tooltip view, so a
    // press at the tooltip's centre reaches whatever lies beneath it.
    for (UIView* view = hit; view; view = view->superview()) {
        EXPECT_NE(view, tooltip().view().get());
    }
}

// The counts are taken after due work has run, so the only change is this tooltip's wait: one
// scheduled item and one stage observer. Both must disappear on reset. The view is kept alive
// through the shared_ptr to show that it was never added to a window even after twice the delay.
TEST_F(KeyHoverTooltipTest, OneDestroyedWhileItWaitsShowsNothingAndLeavesNoWork) {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    runLoop.runDueWork();
    const std::size_t work = runLoop.scheduledWorkCount();
    const std::size_t observers = runLoop.stageObserverCount();
    auto own = std::make_unique<KeyHoverTooltip>(hostSession());
    const std::shared_ptr<KeyTooltipView> view = own->view();
    own->pointerMoved(keyPoint(kSun));
    EXPECT_EQ(runLoop.scheduledWorkCount(), work + 1);
    EXPECT_EQ(runLoop.stageObserverCount(), observers + 1);
    own.reset();
    EXPECT_EQ(runLoop.scheduledWorkCount(), work);
    EXPECT_EQ(runLoop.stageObserverCount(), observers);
    advance(KeyHoverTooltip::kDelay * 2);
    EXPECT_EQ(view->superview(), nullptr);
}

// The tooltip starts its wait on one main run loop and then outlives it. After leaving and moving
// again it registers one observer on the new loop, shows as usual, and removes that observer when
// destroyed. The counter scheduled on the new loop still runs exactly once.
TEST_F(KeyHoverTooltipTest, OneThatOutlivesItsRunLoopGoesQuietlyAndFollowsTheNextOne) {
    auto own = std::make_unique<KeyHoverTooltip>(hostSession());
    own->pointerMoved(keyPoint(kSun));
    NSRunLoop::resetMainRunLoop();
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    int runs = 0;
    runLoop.scheduleAfter(KeyHoverTooltip::kDelay, [&] { ++runs; });
    // A new wait on the new loop shows the tooltip as usual.
    own->pointerLeft();
    own->pointerMoved(keyPoint(kSun));
    EXPECT_EQ(runLoop.stageObserverCount(), 1u);
    runLoop.advance(KeyHoverTooltip::kDelay);
    EXPECT_TRUE(own->shownDescription().has_value());
    own.reset();
    EXPECT_EQ(runLoop.stageObserverCount(), 0u);
    runLoop.advance(1);
    EXPECT_EQ(runs, 1);
}

// With ten characters and a width of 300, eight code points are listed before an ellipsis, and the
// names stop after eight with "and 2 more"; the frame must not be wider than the width given.
TEST(KeyTooltipView, ShowsALongFavouriteShortened) {
    KeyTooltipView view;
    view.showDescription(SymbolDescription("abcdefghij"), 300);
    EXPECT_EQ(view.codePointsLabel().text(),
              "U+0061 U+0062 U+0063 U+0064 U+0065 U+0066 U+0067 U+0068 \u2026");
    EXPECT_EQ(view.namesLabel().text(),
              "Latin small letter a\nLatin small letter b\nLatin small letter c\n"
              "Latin small letter d\nLatin small letter e\nLatin small letter f\n"
              "Latin small letter g\nLatin small letter h\nand 2 more");
    EXPECT_LE(view.frame().size.width, 300);
}

// With a 100×60 view in a 375×300 area: a key at x 10, width 40, ends at 50, and the view sits 6
// beyond it at 56. A key at x 330 leaves no room on the right, so the view goes left: 330 − 6 −
// 100 = 224. A key spanning the full width leaves room on neither side, so the view is pinned at
// 375 − 100 = 275. A key at y 280 would push the view's bottom to 340, so the view is raised to
// 300 − 60 = 240.
TEST(KeyTooltipView, SitsBesideTheKeyInsideTheArea) {
    const CGRect area = CGRectMake(0, 0, 375, 300);
    struct Case {
        const char* where;
        CGRect key;
        CGPoint origin;
    } cases[] = {
        {"on the right of a key with room there", CGRectMake(10, 10, 40, 40), CGPointMake(56, 10)},
        {"on the left of a key at the right edge", CGRectMake(330, 20, 40, 40),
         CGPointMake(224, 20)},
        {"over a key as wide as the area", CGRectMake(0, 30, 375, 40), CGPointMake(275, 30)},
        {"raised to stay above the area's bottom", CGRectMake(10, 280, 40, 40),
         CGPointMake(56, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        KeyTooltipView view;
        view.setFrame(CGRectMake(0, 0, 100, 60));
        view.placeBesideKey(c.key, area);
        EXPECT_EQ(view.frame().origin.x, c.origin.x);
        EXPECT_EQ(view.frame().origin.y, c.origin.y);
    }
}

}  // namespace
