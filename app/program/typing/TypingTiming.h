#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How long the panel took to type a key: from the moment the window handed it the mouse
// button's release (or a finger's lifting) to the moment the typing method had handed the
// text on (with XTEST, its last key event flushed to the X server). Asked for with
// GLYPHBOARD_TIMING=1, for the latency benchmark, which reads one line per key on stderr: "typed in
// 0.42 ms". Only the first text typed after a release is timed: a key typed without one (a
// repeating delete key, a text typed later when a spare keycode frees) has no release to count
// from.
//
// Times are the run loop clock's nanoseconds; the timing keeps no clock of its own.
class TypingTiming {
public:
    // The environment variable that asks for the timing.
    static constexpr const char* kVariable = "GLYPHBOARD_TIMING";

    // Whether the variable's value asks for the timing: "1" does, as do "yes" and "true";
    // nothing, an empty value and "0" do not.
    static bool enabledBy(const char* value);

    explicit TypingTiming(bool enabled) : enabled_(enabled) {}

    bool isEnabled() const { return enabled_; }
    // The button went up (or the finger lifted) at that time.
    void released(std::int64_t nanoseconds);
    // A key's text was flushed at that time: the line to print, once for each release, and
    // none while the timing is off.
    std::optional<std::string> typed(std::int64_t nanoseconds);

    // "typed in 1.25 ms", to two decimals.
    static std::string line(std::int64_t elapsedNanoseconds);

private:
    bool enabled_ = false;
    std::optional<std::int64_t> release_;
};
