#pragma once

struct SDL_Window;

// Makes an X11 window the leader of its own window group. The window-list library that screen
// readers use to find the application under the pointer asks the group's leader for the
// process; SDL names a leader that is no window, which leaves the keyboard with no process and
// so unknown to them. No-op for a window that is no X11 one.
class X11WindowGroup {
public:
    static void leadOwnGroup(SDL_Window* window);
};
