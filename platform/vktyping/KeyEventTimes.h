#pragma once

#include <cstdint>

// The timestamps of a virtual keyboard's key events: the clock's milliseconds, as the
// protocol's 32 bits hold them, each later than the one before. Keys sent back to back share
// a millisecond, and an application that orders its events by time, or sees a press and a
// release at the same moment, must not get them out of order.
class KeyEventTimes {
public:
    // The timestamp of the next event at the clock's time.
    std::uint32_t next(std::int64_t nowNanoseconds);

private:
    bool started_ = false;
    std::uint32_t last_ = 0;
};
