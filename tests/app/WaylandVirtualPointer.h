#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "wayland/WaylandConnection.h"

struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// A pointer device that a test moves, clicks and scrolls on a Wayland compositor that
// offers the virtual pointer protocol, through a connection of its own (WAYLAND_DISPLAY).
// Places are in the compositor's layout, in logical pixels.
class WaylandVirtualPointer {
public:
    // The layout's size, which absolute motion is measured against.
    WaylandVirtualPointer(int layoutWidth, int layoutHeight);
    ~WaylandVirtualPointer();
    WaylandVirtualPointer(const WaylandVirtualPointer&) = delete;
    WaylandVirtualPointer& operator=(const WaylandVirtualPointer&) = delete;

    bool isReady() const { return pointer_ != nullptr; }
    // Why there is no pointer; empty when there is one.
    const std::string& failure() const { return failure_; }

    void moveTo(int x, int y);
    // The left button (or another Linux button code) down and up, each in a frame of its own.
    void press(std::uint32_t button = 0x110);
    void release(std::uint32_t button = 0x110);
    // Scrolls by a number of wheel clicks, positive down.
    void scrollClicks(int clicks);

private:
    void frameAndFlush();
    std::uint32_t nextTime();

    std::shared_ptr<WaylandConnection> connection_;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    int width_;
    int height_;
    std::uint32_t time_ = 1;
    std::string failure_;
};
