/*
 * Gives the window the cursor theme's arrow, once. shown_ is set before the context or the cursor
 * can fail, so a failed attempt is never repeated, and the window then keeps the pointer it had.
 */
#include "window/X11PointerShape.h"

#include <xcb/xcb_cursor.h>

#include "window/X11Connection.h"

void X11PointerShape::showArrow(const X11Connection& connection, xcb_window_t window) {
    if (shown_) {
        return;
    }
    shown_ = true;
    xcb_cursor_context_t* context = nullptr;
    if (xcb_cursor_context_new(connection.get(), connection.screen(), &context) < 0) {
        return;
    }
    const xcb_cursor_t arrow = xcb_cursor_load_cursor(context, "left_ptr");
    if (arrow != XCB_NONE) {
        // The window keeps the cursor; the name goes with this call.
        xcb_change_window_attributes(connection.get(), window, XCB_CW_CURSOR, &arrow);
        xcb_free_cursor(connection.get(), arrow);
    }
    xcb_cursor_context_free(context);
}
