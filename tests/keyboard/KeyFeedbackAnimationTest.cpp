/*
 * Checks that a key cell's rectangle moves from grid content into keyboard coordinates, counting
 * the grid's origin and scroll offset, and is truncated to whole points.
 */
#include "keyboard/KeyFeedbackAnimation.h"

#include <gtest/gtest.h>

#include <memory>

#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewFlowLayout.h"

TEST(KeyFeedbackAnimation, AKeysRectangleIsWhereTheScrolledGridShowsItInWholePoints) {
    auto grid = std::make_shared<UICollectionView>(CGRectMake(10, 20, 300, 200),
                                                   std::make_shared<UICollectionViewFlowLayout>());
    grid->setContentSize(CGSizeMake(300, 1000));
    grid->setContentOffset(CGPointMake(0, 30));
    UICollectionViewCell cell(CGRectMake(5.7, 40.2, 30.9, 40.5));
    // x is 10 + 5.7 = 15.7 and y is 20 + 40.2 - 30 = 30.2. These and the 30.9 by 40.5 size drop
    // their fractions.
    EXPECT_EQ(KeyFeedbackAnimation::keyRectangleInKeyboard(*grid, cell),
              CGRectMake(15, 30, 30, 40));
}
