#pragma once

#include "foundation/CGGeometry.h"
#include "keyboard/KeyboardFocus.h"

class HostSession;
class KeyboardCommands;

// The keyboard's focus as the program's window drives it from the computer's keyboard:
// Tab and Shift+Tab, the moving keys, Return, Space, the menu key and Escape. Each answers
// whether the keyboard took the key, so that the window gives it to the field otherwise.
// While no symbol keyboard shows, the field has the focus.
class KeyboardFocusInput {
public:
    explicit KeyboardFocusInput(HostSession& session) : session_(session) {}

    // Whether what is typed goes into the field: neither a key of the grid nor a function
    // key has the focus.
    bool fieldHasFocus() const;
    // Tab, or Shift+Tab when backward; false without a keyboard.
    bool tab(bool backward);
    // The focused key moves; false while the field has the focus.
    bool move(KeyboardFocusMove move);
    // Return presses the focused key; false while the field has the focus.
    bool pressByReturn();
    // Space presses it too, except while the search is open, whose query takes the space.
    bool pressBySpace();
    // The menu key holds the focused key of the grid; false elsewhere.
    bool hold();
    // Escape gives the field its focus back; false when it had it.
    bool returnToField();
    // A button or a finger went down at the point (in the window's coordinates): on the
    // field, the field has the focus again, as Escape gives it; false elsewhere, or when it
    // had it.
    bool pointerPressed(CGPoint point);

private:
    // The shown keyboard, or none.
    KeyboardCommands* shownKeyboard() const;
    // Whether the field has the shown keyboard's focus, or no keyboard shows.
    bool inField() const;

    HostSession& session_;
};
