#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/NSIndexPath.h"
#include "foundation/NSRunLoop.h"

class NSTimer;
class NSUserDefaults;

// Where the user was in the grid: kept in the store when the grid is left, read back at
// the first layout, and scrolled back to shortly after it and on the return to the
// catalogue.
class KeyboardScrollMemory {
public:
    static constexpr NSTimeInterval kInitialScrollDelay = 0.1;

    // The store outlives the memory.
    explicit KeyboardScrollMemory(NSUserDefaults& store);
    // A scroll not yet run is taken off the run loop.
    ~KeyboardScrollMemory();
    KeyboardScrollMemory(const KeyboardScrollMemory&) = delete;
    KeyboardScrollMemory& operator=(const KeyboardScrollMemory&) = delete;

    // Keeps the start of the topmost section shown (the smallest section and, apart, the
    // smallest item of the visible keys) and writes it; none visible removes the stored one.
    void remember(const std::vector<NSIndexPath>& visible);
    // The position last kept or read.
    const std::optional<NSIndexPath>& position() const { return position_; }
    // Reads the stored position the first time it is asked and, when there is one, runs
    // the scroll a moment later; later calls do nothing.
    void restoreOnce(std::function<void()> scroll);
    bool restored() const { return restored_; }

private:
    NSUserDefaults& store_;
    std::optional<NSIndexPath> position_;
    bool restored_ = false;
    // Shared with the timer's block weakly, so that a block the run loop still holds after
    // the memory went calls nothing.
    std::shared_ptr<const std::function<void()>> scroll_;
    std::shared_ptr<NSTimer> timer_;
};
