#include "program/typing/TypingTiming.h"

#include <cstdio>
#include <string_view>

bool TypingTiming::enabledBy(const char* value) {
    if (value == nullptr) {
        return false;
    }
    const std::string_view text(value);
    return text == "1" || text == "yes" || text == "true";
}

void TypingTiming::released(std::int64_t nanoseconds) {
    if (enabled_) {
        release_ = nanoseconds;
    }
}

std::optional<std::string> TypingTiming::typed(std::int64_t nanoseconds) {
    if (!enabled_ || !release_) {
        return std::nullopt;
    }
    // The clock never goes back; a release stamped after the flush counts as none.
    const std::int64_t elapsed = nanoseconds > *release_ ? nanoseconds - *release_ : 0;
    release_.reset();
    return line(elapsed);
}

std::string TypingTiming::line(std::int64_t elapsedNanoseconds) {
    // Whole hundredths of a millisecond, rounded, so that the line never depends on the
    // C library's locale.
    const std::int64_t hundredths = (elapsedNanoseconds + 5'000) / 10'000;
    char text[48];
    std::snprintf(text, sizeof text, "typed in %lld.%02lld ms",
                  static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}
