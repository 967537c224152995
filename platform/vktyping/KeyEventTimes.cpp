#include "vktyping/KeyEventTimes.h"

std::uint32_t KeyEventTimes::next(std::int64_t nowNanoseconds) {
    const auto now =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowNanoseconds) / 1'000'000U);
    // The milliseconds wrap after 49 days; later is judged across the wrap, as by the
    // applications.
    const auto ahead = static_cast<std::int32_t>(now - last_);
    last_ = !started_ || ahead > 0 ? now : last_ + 1;
    started_ = true;
    return last_;
}
