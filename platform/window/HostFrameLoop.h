#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/CGGeometry.h"

class UIWindow;

// The bookkeeping of a window host's frame loop, which is the same whatever the window
// system: whether the loop runs and the status it ends with, whether the window waits to
// be drawn (its display stage says so), the display's frame period, the drawing scale
// (which images read from the main screen, put back when the host goes), and whether
// frames were drawn since the loop last went idle.
class HostFrameLoop {
public:
    // How the loop waits after a frame.
    struct Wait {
        // Set when input ends the wait: the most milliseconds to wait for it (-1: no limit).
        std::optional<int> inputTimeout;
        // No frame starts before this moment of the run loop's clock.
        std::int64_t notBefore = 0;
        // Whole milliseconds from now until the next frame may start; 0 when it may now.
        int millisecondsLeft() const;
    };

    // Takes the window's display stage and the main screen's scale for its lifetime.
    // Throws std::invalid_argument when there is no window.
    explicit HostFrameLoop(std::shared_ptr<UIWindow> window);
    ~HostFrameLoop();
    HostFrameLoop(const HostFrameLoop&) = delete;
    HostFrameLoop& operator=(const HostFrameLoop&) = delete;

    const std::shared_ptr<UIWindow>& window() const { return window_; }

    // Runs the step (a paced frame) until it answers false; the exit status.
    int run(const std::function<bool()>& step) const;
    // Runs the step (a frame without waiting) at most count times; false once the loop was
    // asked to end.
    bool runFrames(int count, const std::function<bool()>& step) const;
    bool isRunning() const { return running_; }
    // Ends the loop after the current frame with the status.
    void quit(int status);
    // Ends the loop after the current frame with the status it has (the window was closed).
    void stop() { running_ = false; }
    int exitStatus() const { return exitStatus_; }

    // Whether the window waits to be drawn.
    bool needsRedraw() const { return needsRedraw_; }
    void setNeedsRedraw() { needsRedraw_ = true; }
    // Whether the window waited to be drawn; it no longer does, as the host draws it now.
    bool takeRedraw();

    // The display's refresh rate, for the pacing and the run loop's display links.
    void setFramesPerSecond(int rate);
    // Pixels per point of the drawing; a change redraws the whole window at the new scale.
    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale);

    // How to wait after the frame that started at the moment. When the loop goes idle (it
    // sleeps until input and nothing wants frames) after drawing, the heap's free pages go
    // back to the system first.
    Wait nextWait(std::int64_t frameStart);

private:
    std::shared_ptr<UIWindow> window_;
    CGFloat previousScreenScale_ = 1;
    CGFloat scale_ = 1;
    // A refresh of 60 Hz until the display tells its own.
    std::int64_t frameNanoseconds_ = 16'666'667;
    bool running_ = true;
    int exitStatus_ = 0;
    bool needsRedraw_ = true;
    // Whether frames were drawn since the free heap pages were last given back.
    bool drewSinceIdle_ = true;
};
