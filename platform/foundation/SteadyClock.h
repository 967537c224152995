#pragma once

#include <chrono>

#include "foundation/RunLoopClock.h"

// The clock of the windowed app: the machine's monotonic clock, counted from the moment
// the clock was made. This is the one place where run-loop time comes from the machine.
class SteadyClock final : public RunLoopClock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    std::int64_t nowNanoseconds() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }
    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};
