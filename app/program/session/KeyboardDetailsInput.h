#pragma once

#include "foundation/CGGeometry.h"

class HostSession;
class KeyboardCommands;

// A key's details as the program's window asks for them: the secondary button on a key of the
// grid, or Ctrl+I on the key that has the keyboard's focus; Escape closes them first. Each
// answers whether the details took the input.
class KeyboardDetailsInput {
public:
    explicit KeyboardDetailsInput(HostSession& session) : session_(session) {}

    // The secondary button went down at the point, in the window's coordinates.
    bool openAt(CGPoint point);
    // The details of the grid key that has the keyboard's focus.
    bool openFocused();
    bool close();
    bool isOpen() const;

private:
    // The keyboard, while it shows.
    KeyboardCommands* shownKeyboard() const;

    HostSession& session_;
};
