/*
 * Checks that the grid's data source keeps the content it got from its owner until told that
 * content changed, and that it forwards key moves and drag ends to that owner. ListOwner serves
 * its own list of keys and counts how many times it is asked for content. It also records each
 * move it is told of and swaps the two keys, then counts finished drags.
 */
#include "keyboard/KeyboardGridSource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "keyboard/KeyboardGridOwner.h"

namespace {

// An owner that gives a list of its own and records what it is told.
class ListOwner : public KeyboardGridOwner {
public:
    KeyboardGridContent keyboardGridContent() override {
        ++asked;
        return KeyboardGridContent::list(keys);
    }
    CGFloat keyboardGridSideKeysInset() const override { return 0; }
    void keyboardGridDidTapKey(UICollectionViewCell&, const NSIndexPath&) override {}
    void keyboardGridDidHoldKey(QelCollectionViewCell&, const NSIndexPath&) override {}
    void keyboardGridWillMoveKey(long from, long to) override {
        moves.emplace_back(from, to);
        // at() throws on an index past the list, so a bad move from the source would fail the test
        // rather than go unseen.
        std::swap(keys.at(static_cast<std::size_t>(from)), keys.at(static_cast<std::size_t>(to)));
    }
    void keyboardGridDidEndDragging() override { ++dragsEnded; }

    std::vector<std::string> keys{"a", "b", "c"};
    int asked = 0;
    std::vector<std::pair<long, long>> moves;
    int dragsEnded = 0;
};

}  // namespace

TEST(KeyboardGridSource, KeepsTheOwnersContentUntilToldItChanged) {
    ListOwner owner;
    KeyboardGridSource source(owner);
    // A null collection view is passed, so the counts depend only on the kept content.
    EXPECT_EQ(source.numberOfSectionsInCollectionView(nullptr), 1);
    EXPECT_EQ(source.collectionViewNumberOfItemsInSection(nullptr, 0), 3);
    owner.keys.pop_back();
    // The grid was not told of the change: it goes on seeing what it was given.
    EXPECT_EQ(source.collectionViewNumberOfItemsInSection(nullptr, 0), 3);
    // Only one request so far, which shows that later count queries reuse the kept content.
    EXPECT_EQ(owner.asked, 1);
    source.contentChanged();
    EXPECT_EQ(source.collectionViewNumberOfItemsInSection(nullptr, 0), 2);
    EXPECT_EQ(owner.asked, 2);
}

TEST(KeyboardGridSource, LetsKeysMoveOnlyWhenEditableAndHandsTheDragToItsOwner) {
    ListOwner owner;
    KeyboardGridSource source(owner);
    // Keys cannot be moved until editing is turned on.
    EXPECT_FALSE(source.collectionViewCanMoveItemAtIndexPath(nullptr, {0, 0}));
    source.setKeysEditable(true);
    EXPECT_TRUE(source.collectionViewCanMoveItemAtIndexPath(nullptr, {0, 0}));
    // The move from item 0 to item 2 reaches the owner as the pair (0, 2), and the owner swaps its
    // keys.
    source.collectionViewItemAtIndexPathWillMoveToIndexPath(nullptr, {0, 0}, {0, 2});
    source.collectionViewLayoutDidEndDraggingItemAtIndexPath(nullptr, nullptr, {0, 2});
    EXPECT_EQ(owner.moves, (std::vector<std::pair<long, long>>{{0, 2}}));
    EXPECT_EQ(owner.dragsEnded, 1);
}
