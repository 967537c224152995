#include <gtest/gtest.h>

#include <string>

#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"

namespace {

constexpr char32_t kBoxDrawingsLightHorizontal = 0x2500;

class KeyboardBrowseTest : public KeyboardTestFixture {
protected:
    UIButton* browseKey() const { return keyboard()->chrome().browseKey(); }
    std::string topLine() const { return keyboard()->chrome().topLabel()->text(); }
    NSIndexPath firstVisible() const { return visibleKeys().front().first; }
    void scrollTo(NSIndexPath path) {
        grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
            path, UICollectionViewScrollPositionTop, false);
        wait(0);
    }
};

}  // namespace

TEST_F(KeyboardBrowseTest, TheBlocksShowAtOnceTypeAndEachModeComesBackWhereItWasLeft) {
    start();
    scrollTo({5, 0});
    const NSIndexPath catalogueTop = firstVisible();
    ASSERT_FALSE(keyboard()->blocks().found());

    ASSERT_NE(browseKey(), nullptr);
    tapAt(centreOf(*browseKey()));
    // No time passes: the first screen of the blocks waits for no slide of the chrome.
    ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::BROWSE);
    EXPECT_TRUE(browseKey()->isSelected());
    EXPECT_FALSE(keyboard()->chrome().allCharsKey()->isSelected());
    EXPECT_EQ(firstVisible(), (NSIndexPath{0, 0}));
    EXPECT_EQ(topLine(), "Basic Latin");
    // The strip has a title a block, more than it has room for: it shows some of them.
    const auto& titles = keyboard()->indexView()->indexTitles();
    ASSERT_EQ(titles, keyboard()->blocks().titles());
    EXPECT_GT(titles->size(), 100u);
    EXPECT_LT(keyboard()->indexView()->indexLabels().size(), titles->size());
    EXPECT_EQ(titles->front(), "A");

    const auto box = keyboard()->blocks().indexPathOf(kBoxDrawingsLightHorizontal);
    ASSERT_TRUE(box);
    scrollTo(*box);
    wait(0);
    EXPECT_EQ(topLine(), "Box Drawing");
    ASSERT_TRUE(tapKey("\u2500"));
    wait(0.3);
    EXPECT_EQ(field_.text(), "\u2500");
    EXPECT_EQ(keyboard()->lists().recents().front(), "\u2500");
    ASSERT_TRUE(holdKey("\u2501"));
    wait(0.6);
    EXPECT_EQ(keyboard()->lists().favorites().back(), "\u2501");

    // The same key gives the catalogue back where it was, and the blocks where they were.
    tapAt(centreOf(*browseKey()));
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
    EXPECT_EQ(firstVisible(), catalogueTop);
    wait(0.3);
    EXPECT_EQ(keyboard()->indexView()->indexTitles(), keyboard()->catalogue().shown().titles());
    keyboard()->handleModeEvent(KeyboardModeEvent::BrowseKey);
    // The next frame shows them, with no time passing.
    wait(0);
    EXPECT_EQ(firstVisible(), *box);
    keyboard()->handleModeEvent(KeyboardModeEvent::HistoryKey);
    wait(0.3);
    keyboard()->handleModeEvent(KeyboardModeEvent::AllCharsKey);
    wait(0.3);
    EXPECT_EQ(firstVisible(), catalogueTop);

    // A new start comes back among the blocks, where they were.
    keyboard()->handleModeEvent(KeyboardModeEvent::BrowseKey);
    wait(0);
    restart();
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::BROWSE);
    wait(0.2);
    EXPECT_EQ(firstVisible(), *box);
    EXPECT_EQ(topLine(), "Box Drawing");
}

TEST_F(KeyboardBrowseTest, TheStripReachesEveryBlockAndAKeyboardThatNeverBrowsesFindsNoBlock) {
    start();
    keyboard()->handleModeEvent(KeyboardModeEvent::HistoryKey);
    wait(0.3);
    keyboard()->handleModeEvent(KeyboardModeEvent::AllCharsKey);
    wait(0.3);
    EXPECT_FALSE(keyboard()->blocks().found());

    keyboard()->handleModeEvent(KeyboardModeEvent::BrowseKey);
    wait(0.3);
    KadoCollectionIndexView& strip = *keyboard()->indexView();
    const std::size_t count = strip.indexTitles()->size();
    const CGRect bounds = strip.bounds();
    // A slide from the top of the strip to its bottom passes every block once, in order.
    long previous = -1;
    std::size_t reached = 0;
    for (CGFloat y = 0; y < bounds.size.height; y += 0.25) {
        strip.setNewIndexForPoint({bounds.size.width / 2, y});
        const auto index = static_cast<long>(strip.currentIndex());
        if (index != previous) {
            EXPECT_EQ(index, previous + 1) << "at " << y;
            previous = index;
            ++reached;
            // The block's first key at the top, unless the grid can go no further.
            wait(0);
            if (grid().contentOffset().y < grid().maximumContentOffset().y) {
                EXPECT_EQ(firstVisible(), (NSIndexPath{index, 0}));
            }
        }
    }
    EXPECT_EQ(reached, count);
}
