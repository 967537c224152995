#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A test's own connection to an X display: it finds windows, moves the focus, clicks and
// holds keys through XTEST, switches the layout group, and reads and changes the keymap.
// X's types stay in the source; windows are plain numbers here.
class X11TestDisplay {
public:
    using WindowID = unsigned long;

    explicit X11TestDisplay(const std::string& name);
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // Whether the window is mapped, with all its ancestors.
    bool isViewable(WindowID window) const;
    // A mapped top-level window with that name, if there is one now.
    std::optional<WindowID> mappedWindowNamed(const std::string& name) const;
    // Where the window's top left corner lies on the screen, and its size.
    std::pair<int, int> screenOrigin(WindowID window) const;
    std::pair<int, int> size(WindowID window) const;
    // How the window takes the keyboard focus, after its WM_HINTS input field and whether
    // it offers WM_TAKE_FOCUS: the window manager gives it the focus (passive), or it is
    // asked (globally active, for a window that decides itself), or both (locally active),
    // or neither (no input).
    enum class InputModel { NoInput, Passive, LocallyActive, GloballyActive };
    InputModel inputModel(WindowID window) const;

    void focus(WindowID window);
    WindowID focusedWindow() const;
    // Whether the focus is on no window of a client (the root or none).
    bool focusIsOnNoClient() const;
    // Moves the pointer there and presses and releases the first button.
    void click(int x, int y);
    // Moves the pointer there and turns the wheel by the steps: down for positive ones.
    void scroll(int x, int y, int steps);
    void setShiftHeld(bool held);
    void lockGroup(unsigned group);

    // The text on the clipboard (the CLIPBOARD selection, as UTF-8), asked of its owner;
    // none when no one owns it or the owner did not answer within a second.
    std::optional<std::string> clipboardText();

    // The first keycode that carries the keysym; 0 where none does.
    unsigned keycodeOf(unsigned long keysym) const;
    // The keycodes that carry no keysym at all.
    std::vector<unsigned> keycodesWithoutKeysyms() const;
    // Gives the keycodes a keysym of their own (VoidSymbol), so that they are not spare.
    void occupyKeycodes(const std::vector<unsigned>& keycodes);
    // Gives the keycode the keysym, as another program that changes the keymap does, and
    // waits until the server has done it.
    void setKeysym(unsigned keycode, unsigned long keysym);

private:
    struct _XDisplay* display_ = nullptr;
};
