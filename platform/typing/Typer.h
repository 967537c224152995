#pragma once

#include <string>

// What types the keyboard's keys into the application that has the focus, whichever way the
// text reaches it: key events through the X server, the desktop's input method engine, or
// the compositor's virtual keyboard. The program chooses one at its start and hands it every
// key.
class Typer {
public:
    virtual ~Typer() = default;

    // Types the text; a newline is Return.
    virtual void typeText(const std::string& text) = 0;
    // Types BackSpace.
    virtual void deleteBackward() = 0;
    // The panel gave the keyboard's focus back to the application it borrowed it from.
    virtual void focusReturned() {}

    // Notices the typer reads while the program waits: the descriptor they arrive on (-1
    // for none), whether some were read off it already, and taking them.
    virtual int noticeDescriptor() const { return -1; }
    virtual bool hasReadNotices() const { return false; }
    virtual void takeNotices() {}

    // The program ends: what the typer changed on the desktop is put back, once the
    // application that got the last key has read it.
    virtual void leave() {}
};
