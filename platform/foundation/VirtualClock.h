#pragma once

#include "foundation/RunLoopClock.h"

// The clock of tests and headless runs: time stands still until the run loop advances it.
class VirtualClock final : public RunLoopClock {
public:
    std::int64_t nowNanoseconds() const override { return now_; }
    bool isVirtual() const override { return true; }
    void setNowNanoseconds(std::int64_t now) { now_ = now; }

private:
    std::int64_t now_ = 0;
};
