/*
 * Keeps the shared record of lent keycodes as a CARDINAL property on the root window, and gives
 * this panel a window of its own whose id names it as owner. update() reads, edits and writes back
 * the whole record under a server grab, while append() adds this panel's entries without reading
 * it. ownerExists() asks whether a recorded owner's window still carries the marker property.
 * read() parses the property into a LentKeycodeRecord, and write() replaces the property or
 * deletes it.
 */
#include "xtyping/LentKeycodeProperty.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

// At most this many numbers are read: more panels than could ever lend every keycode.
constexpr long kMostValues = 3 * 1024;

// Set by the handler below while ownerExists() probes a window; it is file-wide because an Xlib
// error handler takes no context.
bool ownerCheckFailed = false;

// Returns quietly, so that the error for a gone owner is not passed to the handler that was in
// place before.
int noteOwnerCheckError(Display* /*display*/, XErrorEvent* /*error*/) {
    ownerCheckFailed = true;
    return 0;
}

}  // namespace

LentKeycodeProperty::LentKeycodeProperty(Display* display) : display_(display) {
    root_ = DefaultRootWindow(display);
    atom_ = XInternAtom(display, kName, False);
    XSetWindowAttributes attributes{};
    // Off-screen, 1x1 and InputOnly, the window is never mapped; its id is the owner number
    // written into every entry this panel appends.
    owner_ = static_cast<Owner>(XCreateWindow(display, root_, -1, -1, 1, 1, 0, CopyFromParent,
                                              InputOnly, CopyFromParent, 0, &attributes));
    // The empty CARDINAL property marks this as an owner window: ownerExists() checks for that
    // type, so a window that later reuses a gone owner's id answers None and is not taken for it.
    XChangeProperty(display, owner_, atom_, XA_CARDINAL, 32, PropModeReplace, nullptr, 0);
    // Flushed so that the window and its marker exist at the server before any entry names it.
    XFlush(display);
}

LentKeycodeProperty::~LentKeycodeProperty() {
    XDestroyWindow(display_, owner_);
    XFlush(display_);
}

void LentKeycodeProperty::update(const std::function<void(LentKeycodeRecord&)>& change) {
    XGrabServer(display_);
    LentKeycodeRecord record = read();
    const std::vector<std::uint32_t> before = record.values();
    change(record);
    // An unchanged record is not written, so the root window sends other clients no PropertyNotify
    // for it.
    if (record.values() != before) {
        write(record);
    }
    // XUngrabServer is only queued; the flush sends it at once, or every other client stays locked
    // out until the next request goes out.
    XUngrabServer(display_);
    XFlush(display_);
}

void LentKeycodeProperty::append(
    const std::map<LentKeycodeRecord::Keycode, LentKeycodeRecord::Keysym>& lent) {
    std::vector<unsigned long> items;
    for (const auto& [keycode, keysym] : lent) {
        // Three longs per entry, in the map's keycode order, because Xlib takes format 32 data as
        // longs.
        items.insert(items.end(), {owner_, keycode, keysym});
    }
    // With nothing lent no request is sent, so the property is not created empty.
    if (items.empty()) {
        return;
    }
    // The server appends the items in one piece, between any two other requests; a
    // property of another type refuses them, which the typer finds at its next round trip.
    XChangeProperty(display_, root_, atom_, XA_CARDINAL, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
}

bool LentKeycodeProperty::ownerExists(Owner owner) const {
    // A window that is gone answers with an error, which is noted here and not reported.
    ownerCheckFailed = false;
    // Errors of requests sent earlier reach the previous handler, not this probe's flag.
    XSync(display_, False);
    const auto previous = XSetErrorHandler(noteOwnerCheckError);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Length 0 reads no data, only the type: CARDINAL on a window with the marker, None on one
    // without it, and an error for an id with no window.
    const int status = XGetWindowProperty(display_, owner, atom_, 0, 0, False, XA_CARDINAL, &type,
                                          &format, &count, &left, &data);
    // This second sync makes any error of the probe arrive while noteOwnerCheckError is still
    // installed.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (data) {
        XFree(data);
    }
    return status == Success && !ownerCheckFailed && type == XA_CARDINAL;
}

LentKeycodeRecord LentKeycodeProperty::read() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<std::uint32_t> values;
    if (XGetWindowProperty(display_, root_, atom_, 0, kMostValues, False, XA_CARDINAL, &type,
                           &format, &count, &left, &data) == Success &&
        data && type == XA_CARDINAL && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        // count is the number of 32-bit items read; items past kMostValues are left unread, and
        // the record is parsed from the first ones.
        values.assign(items, items + count);
    }
    if (data) {
        XFree(data);
    }
    return LentKeycodeRecord::fromValues(values);
}

void LentKeycodeProperty::write(const LentKeycodeRecord& record) {
    // An empty record removes the property, so a display with nothing lent carries none at all.
    if (record.empty()) {
        XDeleteProperty(display_, root_, atom_);
        return;
    }
    const std::vector<std::uint32_t> values = record.values();
    const std::vector<unsigned long> items(values.begin(), values.end());
    XChangeProperty(display_, root_, atom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
}
