#include "xtyping/SpareKeycodePool.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;

// Three spare keycodes, 200 to 202, that carry nothing yet.
class SpareKeycodePoolTest : public ::testing::Test {
protected:
    void SetUp() override { pool_.setKeymap({{200, 0}, {201, 0}, {202, 0}}); }

    // Gives the keycode to remap at the time the keysym and sends a key on it.
    SpareKeycodePool::Keycode lend(SpareKeycodePool::Keysym keysym, std::int64_t now) {
        const auto keycode = pool_.keycodeToRemap(now);
        EXPECT_TRUE(keycode.has_value());
        pool_.didRemap(*keycode, keysym);
        pool_.didSendKey(*keycode, now);
        return *keycode;
    }

    SpareKeycodePool pool_;
};

TEST_F(SpareKeycodePoolTest, KeepsOnlyKeycodesWithoutKeysymsOrWithItsOwn) {
    const auto alpha = lend(0x10003B1, 0);
    // The user gave keycode 201 a keysym of their own; 202 and 203 are empty.
    pool_.setKeymap({{alpha, 0x10003B1}, {201, 0x61}, {202, 0}, {203, 0}, {204, 0x62}});
    EXPECT_TRUE(pool_.contains(alpha));
    EXPECT_FALSE(pool_.contains(201));
    EXPECT_TRUE(pool_.contains(202));
    EXPECT_TRUE(pool_.contains(203));
    EXPECT_FALSE(pool_.contains(204));
    EXPECT_EQ(pool_.keycodeCarrying(0x10003B1), alpha);
}

TEST_F(SpareKeycodePoolTest, DropsAKeycodeThatSomeoneElseRemapped) {
    const auto alpha = lend(0x10003B1, 0);
    pool_.setKeymap({{alpha, 0x10003B2}, {201, 0}, {202, 0}});
    EXPECT_FALSE(pool_.contains(alpha));
    EXPECT_EQ(pool_.keycodeCarrying(0x10003B1), std::nullopt);
}

TEST_F(SpareKeycodePoolTest, ReusesTheKeycodeThatCarriesTheKeysym) {
    const auto omega = lend(0x10003C9, 0);
    EXPECT_EQ(pool_.keycodeCarrying(0x10003C9), omega);
    EXPECT_EQ(pool_.keycodeCarrying(0x10003B1), std::nullopt);
    EXPECT_EQ(pool_.keycodeCarrying(SpareKeycodePool::kNoSymbol), std::nullopt);
}

TEST_F(SpareKeycodePoolTest, LendsEmptyKeycodesFirstLowestFirst) {
    EXPECT_EQ(lend(0x1000001, 0), 200u);
    EXPECT_EQ(lend(0x1000002, 0), 201u);
    EXPECT_EQ(lend(0x1000003, 0), 202u);
}

TEST_F(SpareKeycodePoolTest, RemapsAKeycodeOnlyWhenItsLastEventIsOldEnough) {
    lend(0x1000001, 0);
    lend(0x1000002, 10 * kMillisecond);
    lend(0x1000003, 20 * kMillisecond);
    struct Case {
        std::int64_t now;
        std::optional<SpareKeycodePool::Keycode> keycode;
    };
    const Case cases[] = {
        {20 * kMillisecond, std::nullopt},
        {99 * kMillisecond, std::nullopt},
        {100 * kMillisecond, 200u},
        {115 * kMillisecond, 200u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(pool_.keycodeToRemap(c.now), c.keycode);
    }
    EXPECT_EQ(pool_.nextRemapTime(), 100 * kMillisecond);
    EXPECT_EQ(pool_.settledTime(), 120 * kMillisecond);
}

TEST_F(SpareKeycodePoolTest, RemapsTheKeycodeUsedLongestAgo) {
    lend(0x1000001, 0);
    lend(0x1000002, 10 * kMillisecond);
    lend(0x1000003, 20 * kMillisecond);
    // Keycode 200 is used again for its keysym, so 201 is now the oldest.
    pool_.didSendKey(200, 30 * kMillisecond);
    EXPECT_EQ(pool_.keycodeToRemap(500 * kMillisecond), 201u);
}

TEST_F(SpareKeycodePoolTest, AnEmptyPoolHasNothingToLendNorAnyTimeToWaitFor) {
    pool_.setKeymap({{10, 0x61}});
    EXPECT_TRUE(pool_.empty());
    EXPECT_EQ(pool_.keycodeToRemap(0), std::nullopt);
    EXPECT_EQ(pool_.nextRemapTime(), std::nullopt);
}

TEST_F(SpareKeycodePoolTest, ListsTheKeycodesThatCarryAKeysym) {
    lend(0x1000001, 0);
    lend(0x1000002, 0);
    pool_.didRemap(200, SpareKeycodePool::kNoSymbol);
    EXPECT_EQ(pool_.carryingKeycodes(), std::vector<SpareKeycodePool::Keycode>{201});
}

TEST_F(SpareKeycodePoolTest, KeepsTheAgeOfAKeycodeSetBackToNone) {
    lend(0x1000001, 50 * kMillisecond);
    // Keycode 200 was set back to none: read again, it still waits out its last event.
    pool_.setKeymap({{200, 0}});
    EXPECT_EQ(pool_.keycodeToRemap(60 * kMillisecond), std::nullopt);
    EXPECT_EQ(pool_.keycodeToRemap(150 * kMillisecond), 200u);
}

// The characters that one text lacks go on keycodes side by side where there are such, so
// that every client hears of their change once.
TEST_F(SpareKeycodePoolTest, FindsKeycodesSideBySideForTheCharactersOfOneText) {
    using Keycodes = std::vector<SpareKeycodePool::Keycode>;
    pool_.setKeymap({{93, 0}, {97, 0}, {103, 0}, {183, 0}, {184, 0}, {185, 0}, {248, 0}});
    EXPECT_EQ(pool_.adjacentToRemap(0, 2, {}), (Keycodes{183, 184}));
    EXPECT_EQ(pool_.adjacentToRemap(0, 3, {}), (Keycodes{183, 184, 185}));
    EXPECT_EQ(pool_.adjacentToRemap(0, 4, {}), Keycodes{});
    // One character needs no run.
    EXPECT_EQ(pool_.adjacentToRemap(0, 1, {}), Keycodes{});
    // A keycode that carries a character the text needs stays, and one used a moment ago
    // waits like any other.
    pool_.didRemap(183, 0x1000001);
    pool_.didSendKey(183, 0);
    EXPECT_EQ(pool_.adjacentToRemap(500 * kMillisecond, 2, {0x1000001}), (Keycodes{184, 185}));
    EXPECT_EQ(pool_.adjacentToRemap(500 * kMillisecond, 3, {0x1000001}), Keycodes{});
    pool_.didSendKey(185, 450 * kMillisecond);
    EXPECT_EQ(pool_.adjacentToRemap(500 * kMillisecond, 2, {0x1000001}), Keycodes{});
    // Among free runs, one that carries nothing comes before one that carries something.
    EXPECT_EQ(pool_.adjacentToRemap(600 * kMillisecond, 2, {}), (Keycodes{184, 185}));
}

}  // namespace
