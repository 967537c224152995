#pragma once

struct SDL_Window;

// The keyboard focus that a panel borrows from the window that has it, to take the
// computer's keyboard for a while (the search's query), and gives back to that window
// before anything is typed into it. Only X11 lets a window take and give the focus itself.
class X11FocusLoan {
public:
    // Takes the focus for the window, remembering which window had it. False when the
    // window is no X11 window, the focus is borrowed already, or the server refused.
    bool take(SDL_Window* window);
    // Gives the focus back to the window that had it. True when nothing is borrowed (never,
    // or the person took the focus elsewhere meanwhile); false when that window cannot
    // have it any more (gone, or no longer shown). The loan ends either way.
    bool giveBack(SDL_Window* window);
    // The focus went elsewhere by the person's choice: the loan ends with nothing to give.
    void forget();
    bool held() const { return held_; }

private:
    unsigned long lender_ = 0;
    int revertTo_ = 0;
    bool held_ = false;
};
