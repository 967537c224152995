/*
 * Checks two key-feedback rectangles: a tapped key grown about its own centre, and the rectangle a
 * held key shrinks to, centred on the favourites key.
 */
#include "keyboard/KeyFeedback.h"

#include <gtest/gtest.h>

TEST(KeyFeedback, ATappedKeyGrowsAboutItsCentre) {
    const CGRect grown = KeyFeedback::grownKeyRect(CGRectMake(100, 50, 40, 30));
    // 40 by 30 grows by a factor of 1.6 to 64 by 48. Keeping the centre at (120, 65) puts the
    // origin at 120 - 32 = 88 and 65 - 24 = 41.
    EXPECT_DOUBLE_EQ(grown.origin.x, 88);
    EXPECT_DOUBLE_EQ(grown.origin.y, 41);
    EXPECT_DOUBLE_EQ(grown.size.width, 64);
    EXPECT_DOUBLE_EQ(grown.size.height, 48);
    EXPECT_DOUBLE_EQ(CGRectGetMidX(grown), 120);
    EXPECT_DOUBLE_EQ(CGRectGetMidY(grown), 65);
}

TEST(KeyFeedback, AHeldKeyShrinksToHalfItsWholeSizeOnTheFavouritesKey) {
    struct Case {
        CGRect key;
        CGRect star;
        CGRect expected;
    };
    const Case cases[] = {
        // 41.6 by 33 counts as 41 by 33: half 20 by 16, a quarter 10 by 8.
        {CGRectMake(7, 9, 41.6, 33), CGRectMake(300, 200, 70, 41), CGRectMake(325, 212, 20, 16)},
        // A frame at half points: the origin is truncated, not rounded.
        {CGRectMake(0, 0, 40, 40), CGRectMake(10.5, 0.5, 1, 1), CGRectMake(1, -9, 20, 20)},
    };
    // Each expected origin is the star's centre less a quarter of the key. (335, 220.5) less (10,
    // 8) gives (325, 212.5), kept as 212. (11, 1) less (10, 10) gives (1, -9).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.size.width << "x" << c.key.size.height);
        EXPECT_EQ(KeyFeedback::starTargetRect(c.key, c.star), c.expected);
    }
}
