/*
 * Implements X11TestDisplay on Xlib. Each query asks the server directly and returns plain values,
 * and each action that changes server state ends with XSync, so the change has happened before the
 * test looks. Input is faked through XTEST, and the keymap is read and changed with the core
 * keyboard-mapping requests. The clipboard is read by asking its owner to convert the selection
 * onto a temporary window. Server errors go to a quiet handler installed from construction to
 * destruction, so a failed request shows only as a failed or zeroed result.
 */
#include "platform/window/X11TestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>

namespace {

// An error the server reports (a window that went away, say) shows in what the test sees
// next; Xlib's own handler would end the whole test program.
int noteError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Kept at file scope so that the destructor can put back whatever handler was in place before the
// constructor ran.
XErrorHandler previousErrorHandler = nullptr;

}  // namespace

// XOpenDisplay gives null when the display cannot be opened. isOpen reports that, and the other
// methods expect an open display.
X11TestDisplay::X11TestDisplay(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
    previousErrorHandler = XSetErrorHandler(noteError);
}

X11TestDisplay::~X11TestDisplay() {
    if (display_) {
        XCloseDisplay(display_);
    }
    XSetErrorHandler(previousErrorHandler);
}

bool X11TestDisplay::isViewable(WindowID window) const {
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns zero when the request fails, such as for a window that is gone,
    // and that reads as not viewable.
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

std::optional<X11TestDisplay::WindowID> X11TestDisplay::mappedWindowNamed(
    const std::string& name) const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<WindowID> found;
    // Only the root's direct children are examined.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        return found;
    }
    // The loop stops at the first viewable child whose name is exactly equal.
    for (unsigned index = 0; index < count && !found; ++index) {
        char* windowName = nullptr;
        XWindowAttributes attributes{};
        // A window without a name gives no string. A fetched name is freed whether or not it
        // matched.
        if (XFetchName(display_, children[index], &windowName) && windowName) {
            if (name == windowName &&
                XGetWindowAttributes(display_, children[index], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[index];
            }
            XFree(windowName);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

std::pair<int, int> X11TestDisplay::screenOrigin(WindowID window) const {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Maps the window's (0, 0) into root coordinates; if the translation fails, the zeros stay.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

std::pair<int, int> X11TestDisplay::size(WindowID window) const {
    XWindowAttributes attributes{};
    // If the request fails, the zeroed attributes give a size of 0 x 0.
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.width, attributes.height};
}

X11TestDisplay::InputModel X11TestDisplay::inputModel(WindowID window) const {
    bool input = true;
    if (XWMHints* hints = XGetWMHints(display_, window)) {
        // Input counts as accepted unless the hints carry the input flag set to false. For
        // example, input False together with WM_TAKE_FOCUS in the protocols gives GloballyActive.
        input = !(hints->flags & InputHint) || hints->input;
        XFree(hints);
    }
    Atom* protocols = nullptr;
    int count = 0;
    bool takeFocus = false;
    const Atom wanted = XInternAtom(display_, "WM_TAKE_FOCUS", False);
    if (XGetWMProtocols(display_, window, &protocols, &count) && protocols) {
        takeFocus = std::find(protocols, protocols + count, wanted) != protocols + count;
        XFree(protocols);
    }
    if (input) {
        return takeFocus ? InputModel::LocallyActive : InputModel::Passive;
    }
    return takeFocus ? InputModel::GloballyActive : InputModel::NoInput;
}

void X11TestDisplay::focus(WindowID window) {
    // RevertToParent sends the focus to the parent if this window becomes unviewable.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

X11TestDisplay::WindowID X11TestDisplay::focusedWindow() const {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
}

bool X11TestDisplay::focusIsOnNoClient() const {
    const Window focused = focusedWindow();
    // PointerRoot and None are the special focus values, and the root window itself belongs to no
    // client.
    return focused == PointerRoot || focused == None || focused == DefaultRootWindow(display_);
}

void X11TestDisplay::click(int x, int y) {
    // Screen -1 means the current screen, so x and y are root coordinates on it.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void X11TestDisplay::scroll(int x, int y, int steps) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    // The wheel is buttons 4 (up) and 5 (down), a press and release for each step.
    const unsigned button = steps > 0 ? 5 : 4;
    // Zero steps only move the pointer; -3 gives three press-and-release pairs of button 4.
    for (int step = 0; step < std::abs(steps); ++step) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XSync(display_, False);
}

void X11TestDisplay::setShiftHeld(bool held) {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    // The key stays down until this is called again with false.
    XTestFakeKeyEvent(display_, shift, held ? True : False, CurrentTime);
    XSync(display_, False);
}

void X11TestDisplay::lockGroup(unsigned group) {
    // XkbUseCoreKbd targets the core keyboard, and the group index is passed on as given.
    XkbLockGroup(display_, XkbUseCoreKbd, group);
    XSync(display_, False);
}

std::optional<std::string> X11TestDisplay::clipboardText() {
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom property = XInternAtom(display_, "GLYPHBOARD_TEST_CLIPBOARD", False);
    // Without an owner no answer would come, so it returns at once.
    if (XGetSelectionOwner(display_, clipboard) == None) {
        return std::nullopt;
    }
    const Window requestor =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // The owner is asked for UTF8_STRING, written into this test's own property on the requestor
    // window.
    XConvertSelection(display_, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display_);
    std::optional<std::string> text;
    // The owner answers with a SelectionNotify once it has put the text on our window.
    for (int tries = 0; tries < 100 && !text; ++tries) {
        XEvent event;
        // Each try without the notify waits 10 ms, so 100 tries take about a second.
        if (!XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event)) {
            XSync(display_, False);
            struct timespec pause = {0, 10'000'000};
            nanosleep(&pause, nullptr);
            continue;
        }
        // A property of None means the owner refused the conversion, and the result stays empty.
        if (event.xselection.property == None) {
            break;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The property is deleted as it is read. The length counts 32-bit units, so up to 4 MiB is
        // taken.
        if (XGetWindowProperty(display_, requestor, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &remaining, &data) == Success) {
            // count is in items of the property's format, which equals bytes for 8-bit text.
            text = std::string(reinterpret_cast<char*>(data), count);
        }
        if (data) {
            XFree(data);
        }
    }
    // The requestor window is destroyed on every path once it has been created.
    XDestroyWindow(display_, requestor);
    return text;
}

std::vector<unsigned> X11TestDisplay::keycodesWithoutKeysyms() const {
    int minimum = 0;
    int maximum = 0;
    // count covers every keycode from minimum to maximum; for example, 8 to 255 gives 248 rows.
    XDisplayKeycodes(display_, &minimum, &maximum);
    int perKeycode = 0;
    const int count = maximum - minimum + 1;
    KeySym* keysyms =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(minimum), count, &perKeycode);
    std::vector<unsigned> empty;
    // A null mapping leaves the result empty.
    for (int index = 0; keysyms && index < count; ++index) {
        // The mapping is one flat array of count rows, each perKeycode keysyms long; row index
        // belongs to keycode minimum + index.
        const KeySym* row = keysyms + static_cast<std::ptrdiff_t>(index) * perKeycode;
        if (std::all_of(row, row + perKeycode, [](KeySym keysym) { return keysym == NoSymbol; })) {
            empty.push_back(static_cast<unsigned>(minimum + index));
        }
    }
    if (keysyms) {
        XFree(keysyms);
    }
    return empty;
}

void X11TestDisplay::setKeysym(unsigned keycode, unsigned long keysym) {
    KeySym keysyms[] = {keysym};
    // Replaces the keycode's whole row with this single keysym.
    XChangeKeyboardMapping(display_, static_cast<int>(keycode), 1, keysyms, 1);
    XSync(display_, False);
}

void X11TestDisplay::occupyKeycodes(const std::vector<unsigned>& keycodes) {
    for (unsigned keycode : keycodes) {
        // VoidSymbol is a keysym, not NoSymbol, so these rows no longer count as empty in
        // keycodesWithoutKeysyms.
        KeySym keysym = XK_VoidSymbol;
        XChangeKeyboardMapping(display_, static_cast<int>(keycode), 1, &keysym, 1);
    }
    // One sync after the loop waits until the server has handled every change.
    XSync(display_, False);
}

unsigned X11TestDisplay::keycodeOf(unsigned long keysym) const {
    return XKeysymToKeycode(display_, keysym);
}
