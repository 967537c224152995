#include "window/X11FocusLoan.h"

#include <cstdlib>
#include <memory>

#include "window/X11Connection.h"

namespace {

struct Focus {
    xcb_window_t window = XCB_NONE;
    std::uint8_t revertTo = XCB_INPUT_FOCUS_PARENT;
};

Focus focusOf(xcb_connection_t* connection) {
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
        &std::free);
    return reply ? Focus{reply->focus, reply->revert_to} : Focus{};
}

// Whether the server took the focus change: a window that is gone or not shown makes it
// refuse, which is an answer here and no reason to end the program.
bool setFocus(xcb_connection_t* connection, xcb_window_t to, std::uint8_t revertTo) {
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_set_input_focus_checked(connection, revertTo, to, XCB_CURRENT_TIME));
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    return focusOf(connection).window == to;
}

}  // namespace

bool X11FocusLoan::take(X11Connection& connection, xcb_window_t window) {
    if (held_) {
        return false;
    }
    const Focus focused = focusOf(connection.get());
    if (!setFocus(connection.get(), window, XCB_INPUT_FOCUS_PARENT)) {
        return false;
    }
    lender_ = focused.window;
    revertTo_ = focused.revertTo;
    held_ = true;
    return true;
}

bool X11FocusLoan::giveBack(X11Connection& connection) {
    if (!held_) {
        return true;
    }
    forget();
    // The root window or none had it: there is no application to give it back to.
    if (lender_ == XCB_NONE || lender_ == XCB_INPUT_FOCUS_POINTER_ROOT ||
        lender_ == connection.root()) {
        return false;
    }
    return setFocus(connection.get(), lender_, revertTo_);
}
