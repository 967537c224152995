#pragma once

#include <functional>
#include <memory>

#include "foundation/NSRunLoop.h"

class NSTimer;

// A key that acts once when it goes down and again at every interval while it stays
// down: the delete key. The action is asked at every tick, so that a repeat follows what
// it acts on (the composer opening or closing, say). Nothing repeats once the repeat is
// gone: a key taken away with its keyboard stops.
class KeyRepeat {
public:
    static constexpr NSTimeInterval kInterval = 0.3;

    explicit KeyRepeat(std::function<void()> action, NSTimeInterval interval = kInterval);
    ~KeyRepeat();
    KeyRepeat(const KeyRepeat&) = delete;
    KeyRepeat& operator=(const KeyRepeat&) = delete;

    // Acts now and starts repeating; a press while repeating starts the rhythm again.
    void press();
    // Stops repeating; the key came up, inside or outside, or its touch was taken away.
    void release();
    bool isRepeating() const;

private:
    // Shared with the timer's block weakly, so that a block the run loop still holds after
    // this repeat went calls nothing.
    std::shared_ptr<const std::function<void()>> action_;
    NSTimeInterval interval_;
    std::shared_ptr<NSTimer> timer_;
};
