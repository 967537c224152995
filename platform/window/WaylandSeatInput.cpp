/*
 * Turns a wl_seat's pointer and touch events into the window's input. The capabilities event makes
 * or releases a wl_pointer and a wl_touch, each with a listener whose data is this object. The
 * member methods divide surface points by the zoom to get window points. The left button and each
 * touch id become fingers in PointerTouches. Axis events gather in PointerAxisSteps until a frame
 * turns them into WheelScrolling steps. Presses, hovers and leaving go to the input's pointer
 * handler. Releasing a device cancels every touch in progress.
 */
#include "window/WaylandSeatInput.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "window/WheelScrolling.h"

namespace {

// The versions of the seat's interfaces up to which the listeners below know the events.
constexpr std::uint32_t kPointerFrameVersion = 5;

CGPoint pointOf(wl_fixed_t x, wl_fixed_t y) {
    return CGPointMake(wl_fixed_to_double(x), wl_fixed_to_double(y));
}

// Every touch finger gets 0 as the first part of its key, with the touch id as the second.
PointerTouches::FingerKey finger(std::int32_t id) {
    return {0, id};
}

// Any axis other than horizontal scroll counts as vertical.
PointerAxisSteps::Axis axisOf(std::uint32_t axis) {
    return axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL ? PointerAxisSteps::Axis::Horizontal
                                                     : PointerAxisSteps::Axis::Vertical;
}

}  // namespace

namespace {

WaylandSeatInput& inputOf(void* data) {
    return *static_cast<WaylandSeatInput*>(data);
}

void seatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    inputOf(data).setCapabilities(capabilities);
}

void seatName(void*, wl_seat*, const char*) {}

void pointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
    inputOf(data).pointerEntered(surface, pointOf(x, y));
}

void pointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    inputOf(data).pointerLeft();
}

void pointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    inputOf(data).pointerMoved(pointOf(x, y));
}

void pointerButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                   std::uint32_t state) {
    inputOf(data).pointerButton(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
}

void pointerAxis(void* data, wl_pointer* pointer, std::uint32_t, std::uint32_t axis,
                 wl_fixed_t value) {
    WaylandSeatInput& input = inputOf(data);
    input.axisSteps().axis(axisOf(axis), wl_fixed_to_double(value));
    // Before frames, each event stands alone.
    if (wl_pointer_get_version(pointer) < kPointerFrameVersion) {
        input.pointerFrame();
    }
}

void pointerFrame(void* data, wl_pointer*) {
    inputOf(data).pointerFrame();
}

void pointerAxisSource(void* data, wl_pointer*, std::uint32_t source) {
    using Source = PointerAxisSteps::Source;
    // Indexed by the protocol's axis source value, so the order must follow wl_pointer's enum:
    // wheel, finger, continuous, wheel tilt. A larger value becomes Unknown.
    static constexpr Source kSources[] = {Source::Wheel, Source::Finger, Source::Continuous,
                                          Source::WheelTilt};
    inputOf(data).axisSteps().source(source < std::size(kSources) ? kSources[source]
                                                                  : Source::Unknown);
}

// Axis stops are left unused; scrolling is built from the axis, source and discrete events up to
// the frame.
void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}

void pointerAxisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t clicks) {
    inputOf(data).axisSteps().discrete(axisOf(axis), clicks);
}

void pointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

void touchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
               std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
    inputOf(data).fingerDown(surface, id, pointOf(x, y));
}

void touchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
    inputOf(data).fingerUp(id);
}

void touchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                 wl_fixed_t y) {
    inputOf(data).fingerMoved(id, pointOf(x, y));
}

// Each touch event is acted on as it comes, so the frame that groups them adds nothing.
void touchFrame(void*, wl_touch*) {}

void touchCancel(void* data, wl_touch*) {
    inputOf(data).fingersCancelled();
}

void touchShape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}

void touchOrientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}

// The initialisers are positional: their order must match the event order of each listener struct
// in wayland-client.
const wl_seat_listener kSeatListener = {seatCapabilities, seatName};

const wl_pointer_listener kPointerListener = {
    pointerEnter, pointerLeave,      pointerMotion,   pointerButton,       pointerAxis,
    pointerFrame, pointerAxisSource, pointerAxisStop, pointerAxisDiscrete, pointerAxisValue120};

const wl_touch_listener kTouchListener = {touchDown,   touchUp,    touchMotion,     touchFrame,
                                          touchCancel, touchShape, touchOrientation};

}  // namespace

WaylandSeatInput::WaylandSeatInput(wl_seat* seat, wl_surface* surface, UIWindow& window,
                                   const WindowInput& input)
    : seat_(seat), surface_(surface), window_(window), input_(input), touches_(window) {
    // Pointer and touch are made only when the seat's capabilities event arrives and reaches
    // setCapabilities.
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

WaylandSeatInput::~WaylandSeatInput() {
    // Views must not keep touches that will never end.
    touches_.cancelAll();
    // Clearing every capability releases the pointer and touch objects before the seat itself
    // goes.
    setCapabilities(0);
    // Release tells the compositor the object is done; older seats only have the client-side
    // destroy.
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(seat_);
    } else {
        wl_seat_destroy(seat_);
    }
}

// Each device is made when its capability appears and released when it goes. A repeated capability
// event with the same bits changes nothing.
void WaylandSeatInput::setCapabilities(std::uint32_t capabilities) {
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_ != nullptr) {
        releasePointer();
    }
    const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (touch && touch_ == nullptr) {
        touch_ = wl_seat_get_touch(seat_);
        wl_touch_add_listener(touch_, &kTouchListener, this);
    } else if (!touch && touch_ != nullptr) {
        releaseTouch();
    }
}

void WaylandSeatInput::releasePointer() {
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION) {
        wl_pointer_release(pointer_);
    } else {
        wl_pointer_destroy(pointer_);
    }
    pointer_ = nullptr;
    // The state is reset so that a pointer got later starts outside, with no button down.
    pointerInside_ = false;
    buttonDown_ = false;
    touches_.cancelAll();
}

void WaylandSeatInput::releaseTouch() {
    if (wl_touch_get_version(touch_) >= WL_TOUCH_RELEASE_SINCE_VERSION) {
        wl_touch_release(touch_);
    } else {
        wl_touch_destroy(touch_);
    }
    touch_ = nullptr;
    fingerPoints_.clear();
    touches_.cancelAll();
}

void WaylandSeatInput::report(WindowInput::PointerActivity activity, CGPoint point) const {
    if (input_.pointer) {
        input_.pointer(activity, point);
    }
}

// With zoom 2, the surface point (100, 40) is the window point (50, 20). setZoom keeps zoom above
// 0, so the division is never by zero.
CGPoint WaylandSeatInput::inWindow(CGPoint surfacePoint) const {
    return CGPointMake(surfacePoint.x / zoom_, surfacePoint.y / zoom_);
}

void WaylandSeatInput::pointerEntered(wl_surface* surface, CGPoint point) {
    // An enter on another surface still stores the point but marks the pointer outside, so moves
    // and buttons are ignored until it enters the panel.
    pointerInside_ = surface == surface_;
    pointerPoint_ = inWindow(point);
    if (pointerInside_) {
        report(WindowInput::PointerActivity::Hovered, pointerPoint_);
    }
}

void WaylandSeatInput::pointerLeft() {
    if (!pointerInside_) {
        return;
    }
    pointerInside_ = false;
    // A press that leaves the surface never ends on it: it is cancelled, not a tap.
    if (buttonDown_) {
        buttonDown_ = false;
        touches_.cancelAll();
    }
    report(WindowInput::PointerActivity::Left, CGPointZero);
}

void WaylandSeatInput::pointerMoved(CGPoint point) {
    if (!pointerInside_) {
        return;
    }
    pointerPoint_ = inWindow(point);
    touches_.mouseMoved(pointerPoint_);
    // While the left button is down, moves go to PointerTouches as a finger drag and are not
    // reported as hovers.
    if (!buttonDown_) {
        report(WindowInput::PointerActivity::Hovered, pointerPoint_);
    }
}

void WaylandSeatInput::pointerButton(std::uint32_t button, bool pressed) {
    if (!pointerInside_) {
        return;
    }
    hadInput_ = true;
    // A press of any button is reported; the right button is reported also as a secondary press.
    if (pressed) {
        report(WindowInput::PointerActivity::Pressed, pointerPoint_);
        if (button == BTN_RIGHT) {
            report(WindowInput::PointerActivity::SecondaryPressed, pointerPoint_);
        }
    }
    // Only the left button drives the finger. A release without a press, or a repeated press, is
    // dropped so that mouseDown and mouseUp stay paired.
    if (button != BTN_LEFT || pressed == buttonDown_) {
        return;
    }
    buttonDown_ = pressed;
    if (pressed) {
        touches_.mouseDown(pointerPoint_);
    } else {
        touches_.mouseUp(pointerPoint_);
    }
}

void WaylandSeatInput::pointerFrame() {
    // The gathered steps are taken at every frame. They scroll the window only when the pointer is
    // over the panel, at its window point.
    const std::optional<PointerAxisSteps::Steps> steps = axisSteps_.frame();
    if (steps && pointerInside_) {
        hadInput_ = true;
        WheelScrolling::scroll(window_, pointerPoint_, steps->right, steps->away);
    }
}

void WaylandSeatInput::fingerDown(wl_surface* surface, std::int32_t id, CGPoint point) {
    if (surface != surface_) {
        return;
    }
    hadInput_ = true;
    // The point is kept by id because motion and up events carry only the id; a repeated down with
    // the same id overwrites it.
    fingerPoints_[id] = inWindow(point);
    report(WindowInput::PointerActivity::Pressed, fingerPoints_[id]);
    touches_.fingerDown(finger(id), fingerPoints_[id]);
}

void WaylandSeatInput::fingerMoved(std::int32_t id, CGPoint point) {
    const auto found = fingerPoints_.find(id);
    // A finger that went down on another surface was never recorded, so its moves are ignored
    // here.
    if (found == fingerPoints_.end()) {
        return;
    }
    found->second = inWindow(point);
    touches_.fingerMoved(finger(id), found->second);
}

void WaylandSeatInput::fingerUp(std::int32_t id) {
    // A finger ends where it was last; up events carry no place.
    const auto found = fingerPoints_.find(id);
    if (found == fingerPoints_.end()) {
        return;
    }
    const CGPoint point = found->second;
    fingerPoints_.erase(found);
    touches_.fingerUp(finger(id), point);
}

// A cancel also ends a pointer press, since PointerTouches is cancelled as a whole.
void WaylandSeatInput::fingersCancelled() {
    fingerPoints_.clear();
    buttonDown_ = false;
    touches_.cancelAll();
}
