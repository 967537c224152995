/*
 * Opens two connections to the named X display. The first uses the keyboard extension: it counts
 * keymap changes, reads the keymap and modifiers, sets Caps Lock, reads root-window properties and
 * searches windows. The second is opened with the extension ignored and only drains core
 * MappingNotify events. The first connection must pass XkbQueryExtension before the second is
 * opened. Both take methods sync and then drain every pending event, so each count covers only
 * what arrived since the previous call.
 */
#include "app/TypingDisplayProbe.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// The window's name as its own bytes, whatever the encoding: the desktop's UTF-8 name if
// it has one, else the old one.
std::string nameOf(Display* display, Window window) {
    // Tries the desktop name first; an absent, non-8-bit or empty property falls through to
    // WM_NAME, and the result is empty if neither gives bytes.
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 256,
                               False, AnyPropertyType, &type, &format, &count, &left,
                               &data) == Success &&
            data && format == 8) {
            // For format 8, count is a byte count, so embedded null bytes are kept.
            name.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data) {
            XFree(data);
        }
        if (!name.empty()) {
            return name;
        }
    }
    return {};
}

}  // namespace

TypingDisplayProbe::TypingDisplayProbe(const std::string& name) {
    display_ = XOpenDisplay(name.c_str());
    if (!display_) {
        return;
    }
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    // Without the extension, isOpen is false and the second connection is never opened.
    if (!XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    // Selecting map notices and then syncing puts the selection in place on the server before any
    // later keymap change, so none is missed.
    XkbSelectEvents(display_, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    XSync(display_, False);
    // The server tells a client that uses the keyboard extension of changes its own way;
    // this one knows the core protocol alone.
    XkbIgnoreExtension(True);
    coreDisplay_ = XOpenDisplay(name.c_str());
    XkbIgnoreExtension(False);
}

TypingDisplayProbe::~TypingDisplayProbe() {
    if (coreDisplay_) {
        XCloseDisplay(coreDisplay_);
    }
    if (display_) {
        XCloseDisplay(display_);
    }
}

int TypingDisplayProbe::takeCoreKeymapNotices() {
    if (!coreDisplay_) {
        // Returns -1 so a missing second connection differs from zero notices.
        return -1;
    }
    XSync(coreDisplay_, False);
    int notices = 0;
    while (XPending(coreDisplay_) > 0) {
        XEvent event;
        XNextEvent(coreDisplay_, &event);
        // Notices about pointer and modifier mappings are drained but not counted.
        if (event.type == MappingNotify && event.xmapping.request == MappingKeyboard) {
            ++notices;
        }
    }
    return notices;
}

int TypingDisplayProbe::takeKeymapChanges() {
    XSync(display_, False);
    // The server tells of a change once for each keyboard device it applies to, and of an
    // XKB change twice for the core keyboard: each device hears of every change at least
    // once, so the device that heard least tells how many there were.
    std::map<int, int> heard;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == xkbEventBase_) {
            const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
            if (xkb.any.xkb_type == XkbMapNotify) {
                ++heard[xkb.map.device];
            }
        }
    }
    // Example: the core keyboard heard 4 notices and a virtual keyboard 2, so the result is 2.
    // Devices that heard nothing never enter the map, and an empty map gives 0.
    int changes = 0;
    for (const auto& [device, count] : heard) {
        // Zero can seed the minimum because every stored count is at least 1.
        changes = changes == 0 ? count : std::min(changes, count);
    }
    return changes;
}

std::string TypingDisplayProbe::keymapDump() const {
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    // Example: keycodes 8 to 255 give 248 rows of perKeycode keysyms each.
    const int count = maxKeycode - minKeycode + 1;
    KeySym* keysyms =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode), count, &perKeycode);
    std::ostringstream dump;
    for (int index = 0; keysyms && index < count; ++index) {
        dump << "keycode " << minKeycode + index << " =";
        for (int column = 0; column < perKeycode; ++column) {
            // Keysyms print in hex, and an empty slot prints as 0.
            dump << ' ' << std::hex << keysyms[index * perKeycode + column] << std::dec;
        }
        dump << '\n';
    }
    if (keysyms) {
        XFree(keysyms);
    }
    return dump.str();
}

unsigned TypingDisplayProbe::lockedModifiers() const {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return state.locked_mods;
}

unsigned TypingDisplayProbe::heldModifiers() const {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return state.base_mods;
}

void TypingDisplayProbe::setCapsLock(bool on) {
    // Only the Lock bit is named in the affect mask, so other locked modifiers stay as they are.
    // The sync makes a following read see the change.
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display_, False);
}

std::vector<std::uint32_t> TypingDisplayProbe::lentRecord() const {
    const Atom atom = XInternAtom(display_, "_GLYPHBOARD_LENT_KEYCODES", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint32_t> values;
    // The length is counted in 32-bit units, and only a CARDINAL property is read.
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom, 0, 4096, False, XA_CARDINAL,
                           &type, &format, &count, &left, &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 data back as an array of long, so each item is read as unsigned
        // long and narrowed into the vector.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) {
        XFree(data);
    }
    return values;
}

bool TypingDisplayProbe::windowManagerRuns() const {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool runs =
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &left, &data) == Success &&
        data && count == 1;
    if (data) {
        XFree(data);
    }
    return runs;
}

std::optional<TypingDisplayProbe::WindowID> TypingDisplayProbe::viewableWindowNamed(
    const std::string& part) const {
    return findBelow(DefaultRootWindow(display_), part);
}

std::optional<TypingDisplayProbe::WindowID> TypingDisplayProbe::findBelow(
    WindowID window, const std::string& part) const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<WindowID> found;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) {
        return found;
    }
    // Depth-first: a matching child is taken before its descendants, and siblings are visited in
    // the order XQueryTree returns them, bottom of the stack first.
    for (unsigned index = 0; index < count && !found; ++index) {
        XWindowAttributes attributes{};
        // Attributes are fetched only for windows whose name matches; an empty part matches every
        // name.
        if (nameOf(display_, children[index]).find(part) != std::string::npos &&
            XGetWindowAttributes(display_, children[index], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[index];
        }
        if (!found) {
            // Descends into every non-matching child, even unmapped ones, so a viewable descendant
            // of a hidden window can still be found.
            found = findBelow(children[index], part);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}
