#pragma once

// A panel's loan of the keyboard focus, where the window system lets a panel borrow it (an
// X11 panel): for typing that goes to the panel itself (the search's query), from the
// window that has the focus. Text input comes only while the focus is borrowed.
class WindowFocusLoan {
public:
    virtual ~WindowFocusLoan() = default;

    // False where the focus cannot be taken now (held already, say).
    virtual bool borrow() = 0;
    // Gives the focus back to the window it was borrowed from. True when the panel holds no
    // borrowed focus (never borrowed, or the person took it elsewhere meanwhile); false
    // when that window cannot have it any more (gone, or no longer shown).
    virtual bool giveBack() = 0;
};
