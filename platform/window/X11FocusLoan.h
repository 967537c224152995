#pragma once

#include <xcb/xcb.h>

#include <cstdint>

class X11Connection;

// The keyboard focus that a panel borrows from the window that has it, to take the
// computer's keyboard for a while (the search's query), and gives back to that window
// before anything is typed into it. Only X11 lets a window take and give the focus itself.
class X11FocusLoan {
public:
    // Takes the focus for the window, remembering which window had it. False when the focus
    // is borrowed already or the server refused.
    bool take(X11Connection& connection, xcb_window_t window);
    // Gives the focus back to the window that had it. True when nothing is borrowed (never,
    // or the person took the focus elsewhere meanwhile); false when that window cannot
    // have it any more (gone, or no longer shown). The loan ends either way.
    bool giveBack(X11Connection& connection);
    // The focus went elsewhere by the person's choice: the loan ends with nothing to give.
    void forget() { held_ = false; }
    bool held() const { return held_; }

private:
    xcb_window_t lender_ = XCB_NONE;
    std::uint8_t revertTo_ = XCB_INPUT_FOCUS_PARENT;
    bool held_ = false;
};
