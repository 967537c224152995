/*
 * Tests SwapBufferDamage, which tracks what each buffer of a swap chain still lacks. take hands
 * out a Frame that names a buffer, a region to copy into it and a region to show, or nothing when
 * every buffer is held. add records new damage and released returns a held buffer. giveBack
 * returns a frame that was not shown, and invalidateAll marks every buffer whole. A default
 * instance gives out two buffers before take finds none free. The tests expect a buffer's copy
 * region to gather all the damage it missed, while the shown region holds only what changed since
 * the previous frame.
 */
#include "window/SwapBufferDamage.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Wraps one rectangle in a DamageRegion for add.
DamageRegion region(CGRect rect) {
    DamageRegion damage;
    damage.add(rect);
    return damage;
}

CGRect boundsOf(const DamageRegion& damage) {
    return damage.bounds();
}

TEST(SwapBufferDamage, FirstFramesCopyAndShowEverything) {
    SwapBufferDamage buffers;
    // A new instance already has something unshown, with no damage added, so the first frame draws
    // everything.
    ASSERT_TRUE(buffers.hasUnshown());
    const std::optional<SwapBufferDamage::Frame> first = buffers.take();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->copyWhole);
    EXPECT_TRUE(first->showWhole);
    EXPECT_FALSE(buffers.hasUnshown());
    buffers.add(region(CGRectMake(0, 0, 10, 10)));
    const std::optional<SwapBufferDamage::Frame> second = buffers.take();
    ASSERT_TRUE(second.has_value());
    // The second take gets the other buffer, since the first is still held.
    EXPECT_NE(second->buffer, first->buffer);
    // The second buffer was never filled, but the compositor has the rest already.
    EXPECT_TRUE(second->copyWhole);
    EXPECT_FALSE(second->showWhole);
    EXPECT_EQ(boundsOf(second->shown), CGRectMake(0, 0, 10, 10));
}

TEST(SwapBufferDamage, ABufferTwoFramesOldTakesBothFramesDamage) {
    SwapBufferDamage buffers;
    const auto a = buffers.take();
    buffers.add(region(CGRectMake(0, 0, 10, 10)));
    const auto b = buffers.take();
    ASSERT_TRUE(a && b);
    // Releasing a makes it free again while b stays held.
    buffers.released(a->buffer);
    buffers.add(region(CGRectMake(50, 50, 10, 10)));
    const auto again = buffers.take();
    ASSERT_TRUE(again.has_value());
    // a is the only free buffer, so take picks it.
    EXPECT_EQ(again->buffer, a->buffer);
    EXPECT_FALSE(again->copyWhole);
    // The buffer missed the frame that filled the other one, and this frame.
    EXPECT_EQ(again->copy.rects().size(), 2u);
    EXPECT_TRUE(again->copy.intersects(CGRectMake(1, 1, 1, 1)));
    EXPECT_TRUE(again->copy.intersects(CGRectMake(51, 51, 1, 1)));
    // The compositor only needs what changed since the buffer it has.
    EXPECT_EQ(boundsOf(again->shown), CGRectMake(50, 50, 10, 10));
}

TEST(SwapBufferDamage, HeldBuffersAreNotTakenUntilReleased) {
    SwapBufferDamage buffers;
    const auto a = buffers.take();
    buffers.add(region(CGRectMake(0, 0, 1, 1)));
    const auto b = buffers.take();
    buffers.add(region(CGRectMake(2, 2, 1, 1)));
    // Both buffers are held, so take returns nothing.
    EXPECT_FALSE(buffers.take().has_value());
    // The damage waits for a buffer, and is shown with it.
    EXPECT_TRUE(buffers.hasUnshown());
    buffers.released(b->buffer);
    const auto c = buffers.take();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->buffer, b->buffer);
    // b was filled whole after (0, 0, 1, 1) was added, so it lacks only the later (2, 2, 1, 1).
    EXPECT_EQ(boundsOf(c->copy), CGRectMake(2, 2, 1, 1));
    EXPECT_TRUE(a.has_value());
}

TEST(SwapBufferDamage, TheBufferFilledLastIsPreferred) {
    SwapBufferDamage buffers;
    const auto a = buffers.take();
    const auto b = buffers.take();
    ASSERT_TRUE(a && b);
    // b is released first and a last, yet b is picked because it was filled later, so release
    // order does not decide.
    buffers.released(b->buffer);
    buffers.released(a->buffer);
    buffers.add(region(CGRectMake(0, 0, 1, 1)));
    const auto next = buffers.take();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->buffer, b->buffer);
}

TEST(SwapBufferDamage, InvalidatingMakesEveryBufferWhole) {
    SwapBufferDamage buffers;
    const auto a = buffers.take();
    buffers.released(a->buffer);
    // After invalidateAll even a filled buffer must be copied whole, and the whole is shown.
    buffers.invalidateAll();
    const auto next = buffers.take();
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->copyWhole);
    EXPECT_TRUE(next->showWhole);
}

TEST(SwapBufferDamage, AFrameGivenBackKeepsItsDamageForTheNext) {
    struct Case {
        const char* name;
        std::size_t buffers;
        // Whether the frame given back was the first, which copies and shows everything.
        bool first;
    } cases[] = {
        {"one buffer, first frame", 1, true},
        {"one buffer, later frame", 1, false},
        {"two buffers, later frame", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor argument is the number of buffers.
        SwapBufferDamage buffers(c.buffers);
        std::optional<std::size_t> filledBefore;
        // For a later frame, one frame is first taken and released, so a buffer has already been
        // filled and shown.
        if (!c.first) {
            const auto shown = buffers.take();
            ASSERT_TRUE(shown.has_value());
            buffers.released(shown->buffer);
            filledBefore = shown->buffer;
        }
        buffers.add(region(CGRectMake(0, 0, 10, 10)));
        const auto failed = buffers.take();
        ASSERT_TRUE(failed.has_value());
        // After giveBack the buffer is no longer held and the frame's damage stays unshown.
        buffers.giveBack(*failed);
        EXPECT_TRUE(buffers.hasUnshown());
        EXPECT_FALSE(buffers.isHeld(failed->buffer));
        buffers.add(region(CGRectMake(50, 50, 10, 10)));
        const auto next = buffers.take();
        ASSERT_TRUE(next.has_value());
        // The same buffer is chosen as before, and it takes both frames' damage.
        EXPECT_EQ(next->buffer, failed->buffer);
        // Whatever the failed frame had to copy whole, the retry must copy whole too.
        EXPECT_EQ(next->copyWhole, failed->copyWhole);
        // The whole is shown again only when the failed frame was the very first, since nothing
        // had reached the window before it.
        EXPECT_EQ(next->showWhole, c.first);
        if (!next->copyWhole) {
            EXPECT_TRUE(next->copy.intersects(CGRectMake(1, 1, 1, 1)));
            EXPECT_TRUE(next->copy.intersects(CGRectMake(51, 51, 1, 1)));
        }
        if (!next->showWhole) {
            EXPECT_TRUE(next->shown.intersects(CGRectMake(1, 1, 1, 1)));
            EXPECT_TRUE(next->shown.intersects(CGRectMake(51, 51, 1, 1)));
        }
        // With one buffer, the retry must reuse the buffer that was filled before the failure.
        if (filledBefore && c.buffers == 1) {
            EXPECT_EQ(next->buffer, *filledBefore);
        }
    }
}

}  // namespace
