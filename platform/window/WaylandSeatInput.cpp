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

PointerAxisSteps::Axis axisOf(std::uint32_t axis) {
    return axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL ? PointerAxisSteps::Axis::Horizontal
                                                     : PointerAxisSteps::Axis::Vertical;
}

}  // namespace

// The listeners' functions, each taking the input as its data.
struct WaylandSeatInput::Listeners {
    static WaylandSeatInput& of(void* data) { return *static_cast<WaylandSeatInput*>(data); }

    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        of(data).setCapabilities(capabilities);
    }
    static void name(void*, wl_seat*, const char*) {}

    static void enter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                      wl_fixed_t y) {
        WaylandSeatInput& input = of(data);
        input.pointerInside_ = surface == input.surface_;
        input.pointerPoint_ = pointOf(x, y);
        if (input.pointerInside_) {
            input.report(WindowHost::PointerActivity::Hovered, input.pointerPoint_);
        }
    }
    static void leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        WaylandSeatInput& input = of(data);
        if (!input.pointerInside_) {
            return;
        }
        input.pointerInside_ = false;
        // A press that leaves the surface never ends on it: it is cancelled, not a tap.
        if (input.buttonDown_) {
            input.buttonDown_ = false;
            input.touches_.cancelAll();
        }
        input.report(WindowHost::PointerActivity::Left, CGPointZero);
    }
    static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        WaylandSeatInput& input = of(data);
        if (!input.pointerInside_) {
            return;
        }
        input.pointerPoint_ = pointOf(x, y);
        input.touches_.mouseMoved(input.pointerPoint_);
        if (!input.buttonDown_) {
            input.report(WindowHost::PointerActivity::Hovered, input.pointerPoint_);
        }
    }
    static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                       std::uint32_t state) {
        WaylandSeatInput& input = of(data);
        if (!input.pointerInside_) {
            return;
        }
        const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
        if (pressed) {
            input.report(WindowHost::PointerActivity::Pressed, CGPointZero);
        }
        if (button != BTN_LEFT || pressed == input.buttonDown_) {
            return;
        }
        input.buttonDown_ = pressed;
        if (pressed) {
            input.touches_.mouseDown(input.pointerPoint_);
        } else {
            input.touches_.mouseUp(input.pointerPoint_);
        }
    }
    static void axis(void* data, wl_pointer* pointer, std::uint32_t, std::uint32_t axis,
                     wl_fixed_t value) {
        WaylandSeatInput& input = of(data);
        input.axisSteps_.axis(axisOf(axis), wl_fixed_to_double(value));
        // Before frames, each event stands alone.
        if (wl_pointer_get_version(pointer) < kPointerFrameVersion) {
            frame(data, pointer);
        }
    }
    static void frame(void* data, wl_pointer*) {
        WaylandSeatInput& input = of(data);
        const std::optional<PointerAxisSteps::Steps> steps = input.axisSteps_.frame();
        if (steps && input.pointerInside_) {
            WheelScrolling::scroll(input.window_, input.pointerPoint_, steps->right, steps->away);
        }
    }
    static void axisSource(void* data, wl_pointer*, std::uint32_t source) {
        using Source = PointerAxisSteps::Source;
        static constexpr Source kSources[] = {Source::Wheel, Source::Finger, Source::Continuous,
                                              Source::WheelTilt};
        of(data).axisSteps_.source(source < std::size(kSources) ? kSources[source]
                                                                : Source::Unknown);
    }
    static void axisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void axisDiscrete(void* data, wl_pointer*, std::uint32_t axis, std::int32_t clicks) {
        of(data).axisSteps_.discrete(axisOf(axis), clicks);
    }
    static void axisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    static PointerTouches::FingerKey finger(std::int32_t id) { return {0, id}; }
    static void touchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface,
                          std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
        WaylandSeatInput& input = of(data);
        if (surface != input.surface_) {
            return;
        }
        input.report(WindowHost::PointerActivity::Pressed, CGPointZero);
        input.fingerPoints_[id] = pointOf(x, y);
        input.touches_.fingerDown(finger(id), pointOf(x, y));
    }
    static void touchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
        // A finger ends where it was last; up events carry no place.
        WaylandSeatInput& input = of(data);
        const auto found = input.fingerPoints_.find(id);
        if (found == input.fingerPoints_.end()) {
            return;
        }
        input.touches_.fingerUp(finger(id), found->second);
        input.fingerPoints_.erase(found);
    }
    static void touchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x,
                            wl_fixed_t y) {
        WaylandSeatInput& input = of(data);
        const auto found = input.fingerPoints_.find(id);
        if (found == input.fingerPoints_.end()) {
            return;
        }
        found->second = pointOf(x, y);
        input.touches_.fingerMoved(finger(id), found->second);
    }
    static void touchFrame(void*, wl_touch*) {}
    static void touchCancel(void* data, wl_touch*) {
        WaylandSeatInput& input = of(data);
        input.fingerPoints_.clear();
        input.buttonDown_ = false;
        input.touches_.cancelAll();
    }
    static void touchShape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
    static void touchOrientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}
};

namespace {

const wl_seat_listener kSeatListener = {&WaylandSeatInput::Listeners::capabilities,
                                        &WaylandSeatInput::Listeners::name};

const wl_pointer_listener kPointerListener = {
    &WaylandSeatInput::Listeners::enter,        &WaylandSeatInput::Listeners::leave,
    &WaylandSeatInput::Listeners::motion,       &WaylandSeatInput::Listeners::button,
    &WaylandSeatInput::Listeners::axis,         &WaylandSeatInput::Listeners::frame,
    &WaylandSeatInput::Listeners::axisSource,   &WaylandSeatInput::Listeners::axisStop,
    &WaylandSeatInput::Listeners::axisDiscrete, &WaylandSeatInput::Listeners::axisValue120};

const wl_touch_listener kTouchListener = {
    &WaylandSeatInput::Listeners::touchDown,       &WaylandSeatInput::Listeners::touchUp,
    &WaylandSeatInput::Listeners::touchMotion,     &WaylandSeatInput::Listeners::touchFrame,
    &WaylandSeatInput::Listeners::touchCancel,     &WaylandSeatInput::Listeners::touchShape,
    &WaylandSeatInput::Listeners::touchOrientation};

}  // namespace

WaylandSeatInput::WaylandSeatInput(wl_seat* seat, wl_surface* surface, UIWindow& window,
                                   const WindowHost::PointerHandler& pointerHandler)
    : seat_(seat),
      surface_(surface),
      window_(window),
      pointerHandler_(pointerHandler),
      touches_(window) {
    wl_seat_add_listener(seat_, &kSeatListener, this);
}

WaylandSeatInput::~WaylandSeatInput() {
    // Views must not keep touches that will never end.
    touches_.cancelAll();
    setCapabilities(0);
    if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
        wl_seat_release(seat_);
    } else {
        wl_seat_destroy(seat_);
    }
}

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

void WaylandSeatInput::report(WindowHost::PointerActivity activity, CGPoint point) const {
    if (pointerHandler_) {
        pointerHandler_(activity, point);
    }
}
