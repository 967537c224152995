#pragma once

#include <string>

struct SDL_Window;

// Makes a desktop window a panel that never takes the keyboard focus, on X11: the window
// manager is told that it takes no input (WM_HINTS) but answers WM_TAKE_FOCUS, the input
// model of a window that decides itself, and the host answers that question by ignoring it,
// so that a click on it leaves the focus where it was. Must be applied before the window is
// shown.
class X11PanelHints {
public:
    // Shows the hidden window as a panel: the hints set, no text input, and the focus left
    // where it was (without a window manager the window system gives a window that is
    // shown the focus itself). Says why in whyNot when the hints could not be set; the
    // window is shown all the same.
    static void show(SDL_Window* window, std::string& whyNot);
    // The video driver that a panel asks for, given SDL_VIDEODRIVER and DISPLAY (null when
    // unset): the X11 one wherever there is an X display (under Wayland, the compositor's
    // own X server), since only there can a window refuse the focus; none when the person
    // chose a driver or there is no X display.
    static const char* videoDriver(const char* chosenDriver, const char* display);

private:
    static bool apply(SDL_Window* window, std::string& whyNot);
    static void showKeepingFocus(SDL_Window* window);
};
