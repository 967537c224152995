#pragma once

#include <functional>
#include <memory>

#include "foundation/NSRunLoop.h"
#include "foundation/OwnedTimer.h"

// A key that acts once when it goes down and again at every interval while it stays
// down: the delete key. The action is asked at every tick, so that a repeat follows what
// it acts on (the composer opening or closing, say). Nothing repeats once the repeat is
// gone: a key taken away with its keyboard stops.
class KeyRepeat {
public:
    static constexpr NSTimeInterval kInterval = 0.3;

    explicit KeyRepeat(std::function<void()> action, NSTimeInterval interval = kInterval);
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    // Acts now and starts repeating; a press while repeating starts the rhythm again.
    void press();
    // Stops repeating; the key came up, inside or outside, or its touch was taken away.
    void release();
    bool isRepeating() const;

private:
    std::function<void()> action_;
    NSTimeInterval interval_;
    // Its ticks act through this repeat, which the handle stops when it goes: a timer that
    // outlived the key would stay on the run loop until its time came, and while the clock
    // stands (a script restarting the keyboard again and again) they would pile up.
    OwnedTimer timer_;
};
