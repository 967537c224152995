#pragma once

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Events as an X server sends them, for the tests that deliver them to an X11WindowHost
// (X11WindowHostProbe::deliverEvent): the pointer's, the keys', the window's and the touch
// screen's, which no virtual server of a test makes.
class X11TestEvents {
public:
    using Bytes = std::vector<std::uint8_t>;

    static Bytes button(bool pressed, xcb_button_t button, int x, int y, std::uint16_t state = 0) {
        xcb_button_press_event_t event{};
        event.response_type = pressed ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        event.detail = button;
        event.event_x = static_cast<std::int16_t>(x);
        event.event_y = static_cast<std::int16_t>(y);
        event.state = state;
        event.same_screen = 1;
        return bytesOf(event);
    }

    static Bytes motion(int x, int y, std::uint16_t state) {
        xcb_motion_notify_event_t event{};
        event.response_type = XCB_MOTION_NOTIFY;
        event.event_x = static_cast<std::int16_t>(x);
        event.event_y = static_cast<std::int16_t>(y);
        event.state = state;
        event.same_screen = 1;
        return bytesOf(event);
    }

    static Bytes key(bool pressed, unsigned keycode, std::uint16_t state) {
        xcb_key_press_event_t event{};
        event.response_type = pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        event.detail = static_cast<xcb_keycode_t>(keycode);
        event.state = state;
        event.same_screen = 1;
        return bytesOf(event);
    }

    // The window manager's word on the window's size.
    static Bytes configure(int width, int height) {
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.width = static_cast<std::uint16_t>(width);
        event.height = static_cast<std::uint16_t>(height);
        return bytesOf(event);
    }

    // The person gave the focus to another window.
    static Bytes focusOut() {
        xcb_focus_out_event_t event{};
        event.response_type = XCB_FOCUS_OUT;
        event.mode = XCB_NOTIFY_MODE_NORMAL;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        return bytesOf(event);
    }

    static Bytes leave() {
        xcb_leave_notify_event_t event{};
        event.response_type = XCB_LEAVE_NOTIFY;
        event.mode = XCB_NOTIFY_MODE_NORMAL;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        return bytesOf(event);
    }

    static Bytes expose(int width, int height) {
        xcb_expose_event_t event{};
        event.response_type = XCB_EXPOSE;
        event.width = static_cast<std::uint16_t>(width);
        event.height = static_cast<std::uint16_t>(height);
        return bytesOf(event);
    }

    static Bytes keyRelease(unsigned keycode) { return key(false, keycode, 0); }

    // A finger of the touch screen (XCB_INPUT_TOUCH_BEGIN, _UPDATE or _END) at a place in
    // the window, in the input extension's generic event of the server's opcode.
    static Bytes touch(std::uint8_t opcode, std::uint16_t type, std::uint32_t finger, double x,
                       double y) {
        xcb_input_touch_begin_event_t event{};
        event.response_type = XCB_GE_GENERIC;
        event.extension = opcode;
        event.event_type = type;
        event.deviceid = 2;
        event.detail = finger;
        event.event_x = static_cast<xcb_input_fp1616_t>(x * 65536);
        event.event_y = static_cast<xcb_input_fp1616_t>(y * 65536);
        return bytesOf(event);
    }

    // The input extension's opcode on the display, which its generic events carry; 0 where
    // the server lacks it.
    static std::uint8_t inputOpcode(const std::string& display) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        std::uint8_t opcode = 0;
        if (xcb_connection_has_error(connection) == 0) {
            const xcb_query_extension_reply_t* input =
                xcb_get_extension_data(connection, &xcb_input_id);
            opcode = input && input->present ? input->major_opcode : 0;
        }
        xcb_disconnect(connection);
        return opcode;
    }

private:
    template <typename Event>
    static Bytes bytesOf(const Event& event) {
        Bytes bytes(sizeof event);
        std::memcpy(bytes.data(), &event, sizeof event);
        return bytes;
    }
};
