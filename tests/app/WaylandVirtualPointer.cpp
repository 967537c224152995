#include "app/WaylandVirtualPointer.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "waylandprotocols/virtual-pointer-client.h"

struct WaylandVirtualPointerRegistry {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* pointer = static_cast<WaylandVirtualPointer*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && pointer->seat_ == nullptr) {
            pointer->seat_ =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
            pointer->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
                registry, name, &zwlr_virtual_pointer_manager_v1_interface, std::min(version, 1u)));
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
};

namespace {

const wl_registry_listener kRegistryListener = {WaylandVirtualPointerRegistry::global,
                                                WaylandVirtualPointerRegistry::globalRemove};

}  // namespace

WaylandVirtualPointer::WaylandVirtualPointer(int layoutWidth, int layoutHeight)
    : width_(layoutWidth), height_(layoutHeight) {
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
        failure_ = "cannot connect to the Wayland compositor";
        return;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    wl_display_roundtrip(display_);
    if (manager_ == nullptr) {
        failure_ = "the compositor offers no virtual pointer";
        return;
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    wl_display_roundtrip(display_);
}

WaylandVirtualPointer::~WaylandVirtualPointer() {
    if (pointer_ != nullptr) {
        zwlr_virtual_pointer_v1_destroy(pointer_);
    }
    if (manager_ != nullptr) {
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    if (display_ != nullptr) {
        wl_display_roundtrip(display_);
        wl_display_disconnect(display_);
    }
}

std::uint32_t WaylandVirtualPointer::nextTime() {
    // Only the order of the times matters to the compositor.
    time_ += 10;
    return time_;
}

void WaylandVirtualPointer::frameAndFlush() {
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
}

void WaylandVirtualPointer::moveTo(int x, int y) {
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, nextTime(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_));
    frameAndFlush();
}

void WaylandVirtualPointer::press(std::uint32_t button) {
    zwlr_virtual_pointer_v1_button(pointer_, nextTime(), button, WL_POINTER_BUTTON_STATE_PRESSED);
    frameAndFlush();
}

void WaylandVirtualPointer::release(std::uint32_t button) {
    zwlr_virtual_pointer_v1_button(pointer_, nextTime(), button, WL_POINTER_BUTTON_STATE_RELEASED);
    frameAndFlush();
}

void WaylandVirtualPointer::scrollClicks(int clicks) {
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, nextTime(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * clicks), clicks);
    frameAndFlush();
}
