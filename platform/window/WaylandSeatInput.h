#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "foundation/CGGeometry.h"
#include "window/PointerAxisSteps.h"
#include "window/PointerTouches.h"
#include "window/WindowInput.h"

struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_touch;
class UIWindow;

// A Wayland seat's pointer and touch screen over one surface: the pointer with its left
// button down is one finger and each finger of the touch screen a finger of its own
// (PointerTouches), the pointer's scrolling scrolls (WheelScrolling), and the pointer's
// moves, presses and leaving go to the input's pointer handler, which outlives this. The keyboard
// is never asked for: the panel never takes the keyboard focus.
class WaylandSeatInput {
public:
    WaylandSeatInput(wl_seat* seat, wl_surface* surface, UIWindow& window,
                     const WindowInput& input);
    ~WaylandSeatInput();
    WaylandSeatInput(const WaylandSeatInput&) = delete;
    WaylandSeatInput& operator=(const WaylandSeatInput&) = delete;

    // Whether a button, the wheel or a finger was used on the surface so far: moves of the
    // pointer alone (the panel mapped under it) change nothing a frame shows at once.
    bool hadInput() const { return hadInput_; }

    // The window lost the user's attention: every touch in progress is cancelled.
    void cancelAll() { touches_.cancelAll(); }
    // The logical pixels a point of the window is drawn as (the host's zoom), by which the
    // surface's points become the window's.
    void setZoom(CGFloat zoom) { zoom_ = zoom > 0 ? zoom : 1; }

    // The seat's events, as its listeners hand them on. Points are in surface coordinates;
    // events of another surface than the panel's are ignored.
    void setCapabilities(std::uint32_t capabilities);
    void pointerEntered(wl_surface* surface, CGPoint point);
    void pointerLeft();
    void pointerMoved(CGPoint point);
    // A Linux button code.
    void pointerButton(std::uint32_t button, bool pressed);
    // The end of a group of pointer events: the scrolling gathered is done.
    void pointerFrame();
    PointerAxisSteps& axisSteps() { return axisSteps_; }
    void fingerDown(wl_surface* surface, std::int32_t id, CGPoint point);
    void fingerMoved(std::int32_t id, CGPoint point);
    void fingerUp(std::int32_t id);
    void fingersCancelled();

private:
    void releasePointer();
    void releaseTouch();
    void report(WindowInput::PointerActivity activity, CGPoint point) const;
    CGPoint inWindow(CGPoint surfacePoint) const;

    wl_seat* seat_;
    wl_surface* surface_;
    UIWindow& window_;
    const WindowInput& input_;
    PointerTouches touches_;
    PointerAxisSteps axisSteps_;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
    bool pointerInside_ = false;
    bool buttonDown_ = false;
    bool hadInput_ = false;
    CGFloat zoom_ = 1;
    // In window coordinates.
    CGPoint pointerPoint_{};
    // Where each finger down is, by its id: an up event names only the finger.
    std::map<std::int32_t, CGPoint> fingerPoints_;
};
