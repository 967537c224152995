/*
 * Exercises an index strip control that lays out one label per title along its length, maps a
 * point to the entry under it and sends a value-changed action when the selection moves. The
 * fixture makes a 24 by 180 strip prepared by setupControl, which makes it vertical with end
 * padding 4, and registers a counter as the action's target. giveTitles sets the titles and then
 * forces layout, so label frames can be checked at once. The touch tests put the strip in a window
 * and drive it through UITouchDriver, while the other tests call setNewIndexForPoint directly.
 */
#include "keyboard/indexstrip/KadoCollectionIndexView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UILabel.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

// Target for the strip's value-changed action. It records how many events arrived and the index
// the strip held when each one was sent, which shows whether the index is stored before the action
// fires.
class ValueChangedCounter : public NSObject {
public:
    void valueChanged(UIControl* sender) {
        ++events;
        // The cast holds because SetUp registers the counter only on a KadoCollectionIndexView.
        indexAtEvent = static_cast<KadoCollectionIndexView*>(sender)->currentIndex();
    }
    int events = 0;
    unsigned long indexAtEvent = 0;
};

// Each call wraps the titles in a new shared object, so two calls with equal contents still give
// different list objects, which the rebuild test relies on.
KadoCollectionIndexView::Titles titlesOf(std::vector<std::string> titles) {
    return std::make_shared<const std::vector<std::string>>(std::move(titles));
}

KadoCollectionIndexView::Titles tenTitles() {
    return titlesOf({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
}

class KadoCollectionIndexViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the main run loop so work queued by an earlier test does not run in this one.
        NSRunLoop::resetMainRunLoop();
        // setupControl makes the strip vertical with end padding 4, as the first test checks,
        // before the 24 by 180 frame is set.
        strip->setupControl();
        strip->setFrame(CGRectMake(0, 0, 24, 180));
        strip->addTargetActionForControlEvents(counter, &ValueChangedCounter::valueChanged,
                                               UIControlEventValueChanged);
    }

    void giveTitles(KadoCollectionIndexView::Titles titles) {
        strip->setIndexTitles(std::move(titles));
        // Layout is forced so the labels exist and have frames before the test looks at them.
        strip->layoutIfNeeded();
    }

    std::shared_ptr<KadoCollectionIndexView> strip = std::make_shared<KadoCollectionIndexView>();
    std::shared_ptr<ValueChangedCounter> counter = std::make_shared<ValueChangedCounter>();
};

TEST_F(KadoCollectionIndexViewTest, SetupControlMakesAVerticalStripWithItsDefaults) {
    auto fresh = KadoCollectionIndexView::indexViewWithFrameIndexTitles(CGRectMake(0, 0, 300, 30),
                                                                        tenTitles());
    // A 300 by 30 frame makes the factory choose horizontal, so the later vertical result can only
    // come from setupControl.
    ASSERT_EQ(fresh->direction(), KadoCollectionIndexView::kDirectionHorizontal);
    // The colour set before setupControl survives it, while direction, end padding and index go
    // back to setupControl's values: vertical, 4 and 0.
    fresh->setLabelColor(UIColor::redColor());
    fresh->setupControl();
    EXPECT_EQ(fresh->direction(), KadoCollectionIndexView::kDirectionVertical);
    EXPECT_EQ(fresh->endPadding(), 4.0);
    EXPECT_EQ(fresh->currentIndex(), 0u);
    EXPECT_EQ(*fresh->labelColor(), *UIColor::redColor());
    EXPECT_EQ(*fresh->backgroundColor(), *UIColor::clearColor());
    EXPECT_NE(fresh->panner(), nullptr);
    EXPECT_NE(fresh->tapper(), nullptr);
    // The two recognizers are the panner and the tapper checked above.
    EXPECT_EQ(fresh->gestureRecognizers().size(), 2u);
    // The highlight panel lies below every label.
    EXPECT_EQ(fresh->subviews().front(), fresh->touchStatusView());
}

TEST_F(KadoCollectionIndexViewTest, TheFrameDecidesTheDirectionOfANewStrip) {
    struct Case {
        CGRect frame;
        long direction;
    };
    // Taller and square frames give vertical and only a wider one gives horizontal, so the 50 by
    // 50 tie goes vertical. Factory-made strips use end padding 2 and black labels, unlike
    // setupControl's padding of 4.
    const Case cases[] = {
        {CGRectMake(0, 0, 30, 300), KadoCollectionIndexView::kDirectionVertical},
        {CGRectMake(0, 0, 300, 30), KadoCollectionIndexView::kDirectionHorizontal},
        {CGRectMake(0, 0, 50, 50), KadoCollectionIndexView::kDirectionVertical}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.size.width);
        const auto made =
            KadoCollectionIndexView::indexViewWithFrameIndexTitles(c.frame, tenTitles());
        EXPECT_EQ(made->direction(), c.direction);
        EXPECT_EQ(made->endPadding(), 2.0);
        EXPECT_EQ(made->currentIndex(), 0u);
        EXPECT_EQ(*made->labelColor(), *UIColor::blackColor());
        EXPECT_EQ(made->indexLabels().size(), 10u);
    }
}

TEST_F(KadoCollectionIndexViewTest, LabelsAreLaidOutEvenlyAfterTheEndPadding) {
    giveTitles(tenTitles());
    // theDimension is the width across a vertical strip, here 24.
    EXPECT_EQ(strip->theDimension(), 24.0);
    ASSERT_EQ(strip->indexLabels().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const auto& label = strip->indexLabels()[i];
        EXPECT_EQ(label->tag(), static_cast<long>(i));
        EXPECT_EQ(label->text(), (*strip->indexTitles())[i]);
        // The 172 points between the paddings (180 minus 4 at each end) split over 10 titles give
        // 17.2, and the labels use 17. So label i starts at 4 + 17i, and the last one ends at 4 +
        // 170 = 174, leaving 6 unlabelled points before the end padding.
        EXPECT_EQ(label->frame(), CGRectMake(0, 4 + 17.0 * static_cast<double>(i), 24, 17));
        EXPECT_TRUE(label->font()->isBold());
        EXPECT_EQ(label->font()->pointSize(), 12.0);
    }
    EXPECT_EQ(CGRectGetMaxY(strip->indexLabels().back()->frame()), 174.0);
    // The highlight panel is inset 2 points on every side of the 24 by 180 bounds.
    EXPECT_EQ(strip->touchStatusView()->frame(), CGRectMake(2, 2, 20, 176));
    EXPECT_EQ(strip->touchStatusView()->layer().cornerRadius(), 8.0);
}

TEST_F(KadoCollectionIndexViewTest, APointSelectsTheEntryUnderIt) {
    struct Case {
        CGPoint point;
        std::optional<unsigned long> entry;  // none: the point lies in no label
    };
    // Entries cover y from 4 + 17i up to 4 + 17(i + 1) and x from 0 up to 24, with both upper ends
    // exclusive. So y 21 is the first point of entry 1, y 174 lies past the last label, and x 24
    // is just outside the width. For y 72, (72 - 4) / 17 = 4 rounded down gives entry 4.
    const Case cases[] = {
        {CGPointMake(12, 3.9), std::nullopt},
        {CGPointMake(12, 4), 0},
        {CGPointMake(12, 20.9), 0},
        {CGPointMake(12, 21), 1},
        {CGPointMake(0, 157), 9},
        {CGPointMake(23.9, 173.9), 9},
        {CGPointMake(12, 174), std::nullopt},
        {CGPointMake(12, 179.5), std::nullopt},
        {CGPointMake(24, 90), std::nullopt},
        {CGPointMake(-1, 90), std::nullopt},
        {CGPointMake(12, 72), 4},
    };
    giveTitles(tenTitles());
    constexpr unsigned long kStart = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        // y = 4 + 17 * 5 + 1 = 90 selects entry 5 first, so a miss shows as the index staying at 5
        // with no event. That is why no case expects entry 5 itself.
        strip->setNewIndexForPoint(CGPointMake(12, 4 + 17 * kStart + 1));
        ASSERT_EQ(strip->currentIndex(), kStart);
        counter->events = 0;
        strip->setNewIndexForPoint(c.point);
        const unsigned long expected = c.entry.value_or(kStart);
        EXPECT_EQ(strip->currentIndex(), expected);
        // An event is sent only when the entry changes, so a miss, which leaves entry 5, sends
        // none.
        EXPECT_EQ(counter->events, expected == kStart ? 0 : 1);
        EXPECT_EQ(strip->currentIndexTitle(), (*strip->indexTitles())[expected]);
    }
}

TEST_F(KadoCollectionIndexViewTest, EachChangeOfEntrySendsOneEventAfterStoringIt) {
    giveTitles(tenTitles());
    strip->setNewIndexForPoint(CGPointMake(12, 10));  // entry 0, already selected
    EXPECT_EQ(counter->events, 0);
    // y 60 gives (60 - 4) / 17 = 3.3, so entry 3, and y 80 later gives 4.5, so entry 4.
    strip->setNewIndexForPoint(CGPointMake(12, 60));  // entry 3
    EXPECT_EQ(counter->events, 1);
    // The counter read index 3 inside the action, so the strip stores the new index before it
    // sends the event.
    EXPECT_EQ(counter->indexAtEvent, 3u);
    strip->setNewIndexForPoint(CGPointMake(12, 62));  // entry 3 again
    EXPECT_EQ(counter->events, 1);
    strip->setNewIndexForPoint(CGPointMake(12, 80));  // entry 4
    EXPECT_EQ(counter->events, 2);
    EXPECT_EQ(strip->currentIndex(), 4u);
}

TEST_F(KadoCollectionIndexViewTest, ATapOnTheStripSelectsAndHighlightsWhileDown) {
    giveTitles(tenTitles());
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 200));
    window->makeKeyAndVisible();
    window->addSubview(strip);
    UITouchDriver finger(*window);
    finger.down(CGPointMake(12, 60));
    EXPECT_EQ(strip->currentIndex(), 3u);
    EXPECT_EQ(counter->events, 1);
    // While the finger is down the panel shows at alpha 0.25, and lifting the finger clears it
    // back to 0. The lift itself sends no event.
    EXPECT_NEAR(strip->touchStatusView()->backgroundColor()->alpha(), 0.25, 1e-9);
    finger.up();
    EXPECT_EQ(counter->events, 1);
    EXPECT_EQ(strip->touchStatusView()->backgroundColor()->alpha(), 0.0);

    // A slide reports each new entry under the finger once.
    finger.down(CGPointMake(12, 60));
    // Six steps over 0.3 seconds end at y 150, and (150 - 4) / 17 = 8.6 gives entry 8.
    finger.drag(CGPointMake(12, 150), 6, 0.3);
    finger.up();
    EXPECT_EQ(strip->currentIndex(), 8u);
    // The count includes the earlier tap and this new touch-down. Only a lower bound is checked,
    // since how many distinct entries the drag steps land on depends on the driver's steps.
    EXPECT_GE(counter->events, 3);
    EXPECT_EQ(strip->touchStatusView()->backgroundColor()->alpha(), 0.0);
}

TEST_F(KadoCollectionIndexViewTest, EachNewTouchReportsItsEntryAlsoWhenItIsSelected) {
    giveTitles(tenTitles());
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 200));
    window->makeKeyAndVisible();
    window->addSubview(strip);
    UITouchDriver finger(*window);
    struct Case {
        const char* what;
        double y;
        unsigned long entry;
    };
    // The receiver may have moved away from the selected entry since, so every tap counts.
    const Case cases[] = {
        {"the first entry, selected from the start", 10, 0},
        {"another entry", 60, 3},
        {"that entry again", 62, 3},
        {"the first entry again", 5, 0},
    };
    // Unlike setNewIndexForPoint, where reselecting the same entry sends nothing, each touch-down
    // sends one event even for the entry already selected. This includes entry 0 at the start and
    // entry 3 tapped twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        counter->events = 0;
        finger.down(CGPointMake(12, c.y));
        finger.up();
        EXPECT_EQ(counter->events, 1);
        EXPECT_EQ(counter->indexAtEvent, c.entry);
        EXPECT_EQ(strip->currentIndex(), c.entry);
    }
}

TEST_F(KadoCollectionIndexViewTest, WithoutTitlesNothingIsSelected) {
    // With no titles, layout makes no labels but still takes theDimension from the width. No point
    // selects anything, so the index stays 0 and no event is sent.
    strip->layoutIfNeeded();
    EXPECT_TRUE(strip->indexLabels().empty());
    EXPECT_EQ(strip->theDimension(), 24.0);
    for (const double y : {3.0, 50.0, 170.0}) {
        strip->setNewIndexForPoint(CGPointMake(12, y));
    }
    EXPECT_EQ(counter->events, 0);
    EXPECT_EQ(strip->currentIndex(), 0u);
}

TEST_F(KadoCollectionIndexViewTest, AStripShorterThanItsTitlesSelectsNothing) {
    // The short frame is set before the titles so that their layout uses it: 13 - 2 * 4 leaves a
    // length of 5.
    strip->setFrame(CGRectMake(0, 0, 24, 13));  // length 5 for 10 titles: extent 0
    giveTitles(tenTitles());
    // No point selects an entry when every entry has zero extent, so the index stays 0 and no
    // event is sent.
    for (const double y : {4.0, 5.0, 8.0, 12.0}) {
        strip->setNewIndexForPoint(CGPointMake(12, y));
    }
    EXPECT_EQ(counter->events, 0);
    EXPECT_EQ(strip->currentIndex(), 0u);
}

TEST_F(KadoCollectionIndexViewTest, OnlyAnotherListObjectRebuildsTheLabels) {
    const auto titles = tenTitles();
    giveTitles(titles);
    const auto first = strip->indexLabels().front();
    strip->setLabelColor(UIColor::whiteColor());
    // Giving the same list object again keeps the labels, and the colour set in between is not
    // applied to them, so the old label stays black.
    giveTitles(titles);
    EXPECT_EQ(strip->indexLabels().front(), first);
    EXPECT_EQ(*first->textColor(), *UIColor::blackColor());

    giveTitles(tenTitles());  // equal contents, another object
    // A new list object with equal contents rebuilds the labels. The old label is taken out of the
    // view, and the new labels use the white set earlier.
    ASSERT_NE(strip->indexLabels().front(), first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(*strip->indexLabels().front()->textColor(), *UIColor::whiteColor());

    // A null list is accepted and leaves no labels.
    giveTitles(nullptr);
    EXPECT_TRUE(strip->indexLabels().empty());
    EXPECT_EQ(strip->subviews().size(), 1u);  // the panel alone
}

TEST_F(KadoCollectionIndexViewTest, OnlyANewEndPaddingRebuildsTheLabels) {
    giveTitles(tenTitles());
    const auto first = strip->indexLabels().front();
    // Setting the padding the strip already has (4 from setupControl) leaves the labels as they
    // are.
    strip->setEndPadding(4.0);
    EXPECT_EQ(strip->indexLabels().front(), first);
    strip->setEndPadding(10.0);
    strip->layoutIfNeeded();
    ASSERT_NE(strip->indexLabels().front(), first);
    // With padding 10 the length is 180 - 20 = 160, so each of the 10 labels is 16 long and the
    // first starts at 10.
    EXPECT_EQ(strip->indexLabels().front()->frame(), CGRectMake(0, 10, 24, 16));
}

}  // namespace

TEST_F(KadoCollectionIndexViewTest, AGroupingStripShowsTheTitlesThatFitAndASlidePassesEveryEntry) {
    std::vector<std::string> many;
    // Forty titles at 172 / 40 = 4.3 points each are too small to show every title at 12 points.
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::to_string(i));
    }
    giveTitles(titlesOf(many));
    // Without grouping each entry has its label, however small.
    EXPECT_EQ(strip->indexLabels().size(), 40u);
    strip->setGroupsEntries(true);
    strip->layoutIfNeeded();
    // 172 points of length hold 14 titles of 12 points: each shows the entry at its centre,
    // which a tap on the title selects.
    ASSERT_EQ(strip->indexLabels().size(), 14u);
    EXPECT_EQ(strip->indexLabels()[0]->text(), "1");
    EXPECT_EQ(strip->indexLabels()[1]->text(), "4");
    EXPECT_EQ(strip->indexLabels()[13]->text(), "38");
    std::vector<unsigned long> passed;
    // The sweep moves in 0.5 point steps, finer than the 4.3 point extent of one entry, and must
    // pass every entry in order. With grouping, the selection still follows single entries, not
    // the 14 labels.
    for (double y = 0; y < 180; y += 0.5) {
        strip->setNewIndexForPoint(CGPointMake(12, y));
        if (passed.empty() || passed.back() != strip->currentIndex()) {
            passed.push_back(strip->currentIndex());
        }
    }
    ASSERT_EQ(passed.size(), 40u);
    for (unsigned long i = 0; i < 40; ++i) {
        EXPECT_EQ(passed[i], i);
    }
    // A tap on a title selects the entry it shows.
    for (const auto& label : strip->indexLabels()) {
        const CGRect box = label->frame();
        strip->setNewIndexForPoint(CGPointMake(CGRectGetMidX(box), CGRectGetMidY(box)));
        EXPECT_EQ(strip->currentIndexTitle(), label->text());
    }
    // Outside the strip's length and width nothing is selected.
    counter->events = 0;
    // x 30 lies past the width of 24, and y 179 lies past the end of the length at 176.
    strip->setNewIndexForPoint(CGPointMake(30, 90));
    strip->setNewIndexForPoint(CGPointMake(12, 179));
    EXPECT_EQ(counter->events, 0);
    // Titles that fit are shown whole again.
    giveTitles(tenTitles());
    // Ten titles at 17.2 points each fit, so grouping, which is still on, shows one label per
    // title.
    EXPECT_EQ(strip->indexLabels().size(), 10u);
}
