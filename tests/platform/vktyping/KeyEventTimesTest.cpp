/*
 * Checks that KeyEventTimes::next turns nanosecond clock readings into 32-bit millisecond
 * timestamps that rise with every event, even when the clock stands still or passes the 32-bit
 * wrap.
 */
#include "vktyping/KeyEventTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Nanoseconds in a millisecond, since next takes the clock in nanoseconds.
constexpr std::int64_t kMillisecond = 1'000'000;

TEST(KeyEventTimesTest, GivesEachEventALaterTimestamp) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> nows;
        std::vector<std::uint32_t> timestamps;
    };
    // Within one millisecond, 7 ms, 7 ms and 7 ms plus 1 ns give 7, 8 and 9. Once the timestamps
    // are ahead of the clock they count on from the last one until the clock passes it, so 8 ms
    // gives 9 but 10 ms gives 10. At the wrap, 0xFFFFFFFF is followed by 0 and then 1.
    const Case cases[] = {
        {"the clock's milliseconds", {5 * kMillisecond, 9 * kMillisecond + 999}, {5, 9}},
        {"events in one millisecond",
         {7 * kMillisecond, 7 * kMillisecond, 7 * kMillisecond + 1},
         {7, 8, 9}},
        {"the clock catching up",
         {7 * kMillisecond, 7 * kMillisecond, 8 * kMillisecond, 10 * kMillisecond},
         {7, 8, 9, 10}},
        {"across the wrap of 32 bits",
         {0xFFFFFFFFLL * kMillisecond, 0x100000000LL * kMillisecond, 0x100000000LL * kMillisecond},
         {0xFFFFFFFF, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new KeyEventTimes, since each one remembers the last timestamp it gave.
        KeyEventTimes times;
        std::vector<std::uint32_t> timestamps;
        for (const std::int64_t now : c.nows) {
            timestamps.push_back(times.next(now));
        }
        EXPECT_EQ(timestamps, c.timestamps);
    }
}

}  // namespace
