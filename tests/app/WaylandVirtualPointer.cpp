/*
 * Drives a pointer through the compositor's wlr virtual pointer protocol on a connection of its
 * own. The constructor connects, binds the seat when one is offered and the manager, and creates
 * the pointer; when it cannot, failure_ tells why and the pointer stays null. Each move, press,
 * release or scroll sends its event with a rising time, then a frame and a roundtrip, so the
 * compositor has handled the event before the call returns.
 */
#include "app/WaylandVirtualPointer.h"

#include <wayland-client.h>

#include "waylandprotocols/virtual-pointer-client.h"

WaylandVirtualPointer::WaylandVirtualPointer(int layoutWidth, int layoutHeight)
    : width_(layoutWidth), height_(layoutHeight) {
    std::string whyNot;
    connection_ = WaylandConnection::connect(whyNot);
    if (connection_ == nullptr) {
        failure_ = "cannot connect to the Wayland compositor: " + whyNot;
        return;
    }
    const WaylandConnection::Global* manager =
        connection_->find(zwlr_virtual_pointer_manager_v1_interface.name);
    if (manager == nullptr) {
        failure_ = "the compositor offers no virtual pointer";
        return;
    }
    if (const WaylandConnection::Global* seat = connection_->find(wl_seat_interface.name)) {
        seat_ = connection_->bindAs<wl_seat>(*seat, wl_seat_interface, 1);
    }
    manager_ = connection_->bindAs<zwlr_virtual_pointer_manager_v1>(
        *manager, zwlr_virtual_pointer_manager_v1_interface, 1);
    // seat_ is passed as it is, null when the compositor offered no seat.
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    connection_->roundtrip();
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
    if (connection_ != nullptr) {
        // The last roundtrip makes the compositor receive the destroy requests before the
        // connection goes.
        connection_->roundtrip();
    }
}

std::uint32_t WaylandVirtualPointer::nextTime() {
    // Only the order of the times matters to the compositor.
    time_ += 10;
    return time_;
}

void WaylandVirtualPointer::frameAndFlush() {
    zwlr_virtual_pointer_v1_frame(pointer_);
    connection_->roundtrip();
}

void WaylandVirtualPointer::moveTo(int x, int y) {
    // Absolute motion gives x and y against the layout's width and height, so (512, 384) in a 1024
    // by 768 layout lands at its centre.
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
    // Each wheel click is sent as 15 units of scrolling along with the count of clicks.
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, nextTime(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * clicks), clicks);
    frameAndFlush();
}
