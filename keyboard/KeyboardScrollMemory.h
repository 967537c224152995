#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/NSIndexPath.h"
#include "foundation/NSRunLoop.h"
#include "foundation/OwnedTimer.h"

class NSUserDefaults;

// Where the user was in the grid: kept in the store when the grid is left, read back at
// the first layout, and scrolled back to shortly after it and on the return to the
// catalogue (or to Unicode's blocks, which have a memory of their own).
class KeyboardScrollMemory {
public:
    static constexpr NSTimeInterval kInitialScrollDelay = 0.1;

    // What is kept of the keys in sight.
    enum class Kept {
        // The smallest section and, apart, the smallest item: the start of the topmost
        // section, for the catalogue's short sections.
        SectionStart,
        // The first key in sight, for blocks thousands of keys long.
        FirstKey,
    };
    // The store keys of the section and the item.
    struct Keys {
        const char* section;
        const char* item;
    };
    static constexpr Keys kCatalogueKeys{"lastVisibleSection", "lastVisibleItem"};

    // The store outlives the memory.
    explicit KeyboardScrollMemory(NSUserDefaults& store, Keys keys = kCatalogueKeys,
                                  Kept kept = Kept::SectionStart);
    KeyboardScrollMemory(const KeyboardScrollMemory&) = delete;
    KeyboardScrollMemory& operator=(const KeyboardScrollMemory&) = delete;

    // Keeps where the keys in sight are, as Kept says, and writes it; none visible removes
    // the stored one.
    void remember(const std::vector<NSIndexPath>& visible);
    // The position last kept, else the stored one.
    const std::optional<NSIndexPath>& position();
    // Reads the stored position the first time it is asked and, when there is one, runs
    // the scroll a moment later; later calls do nothing.
    void restoreOnce(std::function<void()> scroll);
    bool restored() const { return restored_; }

private:
    // Reads the stored position, the first time only.
    void read();

    NSUserDefaults& store_;
    Keys keys_;
    Kept kept_;
    std::optional<NSIndexPath> position_;
    bool read_ = false;
    bool restored_ = false;
    std::function<void()> scroll_;
    // A scroll not yet run goes with the memory: a timer that outlived the keyboard would stay
    // on the run loop until its time came, and while the clock stands (a script restarting
    // the keyboard again and again) they would pile up.
    OwnedTimer timer_;
};
