#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "quartzcore/DamageRegion.h"

// Which of a few shared buffers takes the next frame and what must be copied into it, for
// a window system that shows a buffer until it hands it back (a Wayland wl_shm surface), or
// for a window's own surface (one buffer, handed back as soon as it is filled).
// The picture itself is drawn elsewhere, frame after frame; each buffer lags it by the
// damage of every frame drawn since the buffer was last filled, so a buffer two frames old
// needs the union of both frames' damage, and a new buffer needs everything. What the
// compositor must take again is only what changed since the last buffer it was given.
// Rectangles are in points.
class SwapBufferDamage {
public:
    explicit SwapBufferDamage(std::size_t buffers = 2);

    // Every buffer lacks the whole picture, and the next one shown replaces it all: the
    // buffers are new, or the size or the scale changed.
    void invalidateAll();
    // A frame drew this into the picture.
    void add(const DamageRegion& damage);
    // Whether something drawn has not been given to the compositor yet.
    bool hasUnshown() const { return wholeUnshown_ || !unshown_.isEmpty(); }

    struct Frame {
        std::size_t buffer = 0;
        // What to copy from the picture into the buffer; everything when whole.
        bool copyWhole = false;
        DamageRegion copy;
        // What to report to the compositor as changed; everything when whole.
        bool showWhole = false;
        DamageRegion shown;
        // When the buffer was filled before this frame, for giving the frame back.
        std::uint64_t previousFill = 0;
    };
    // Takes a buffer that the compositor does not hold for the next frame, the one filled
    // most recently of those, and counts it held; none when every buffer is held.
    std::optional<Frame> take();
    // The frame taken last could not be shown (its buffer could not be filled or handed
    // over): its buffer is free again and lacks what it lacked, and what the frame would
    // have shown waits for the next one, so that no damage is lost with the frame.
    void giveBack(const Frame& frame);
    // The compositor handed the buffer back.
    void released(std::size_t buffer);
    bool isHeld(std::size_t buffer) const { return slots_.at(buffer).held; }

private:
    struct Slot {
        bool held = false;
        bool whole = true;
        DamageRegion stale;
        std::uint64_t filled = 0;
    };
    std::vector<Slot> slots_;
    bool wholeUnshown_ = true;
    DamageRegion unshown_;
    std::uint64_t fills_ = 0;
};
