/*
 * Hands the clipboard's text to a clipboard manager. It first checks that the window still owns
 * CLIPBOARD and that a manager exists. It then asks for the SAVE_TARGETS conversion and drains
 * events until the manager's notify arrives, the deadline passes or the connection fails. While it
 * waits it answers selection requests through X11Clipboard::answer, which is how the manager
 * fetches the text. All other events are read and freed.
 */
#include "window/X11ClipboardHandOver.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "window/X11Clipboard.h"
#include "window/X11Connection.h"

namespace {

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// A failed query yields XCB_NONE, so it reads the same as no owner.
xcb_window_t ownerOf(xcb_connection_t* connection, xcb_atom_t selection) {
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return owner ? owner->owner : XCB_NONE;
}

}  // namespace

X11ClipboardHandOver::Outcome X11ClipboardHandOver::run(X11Connection& connection,
                                                        xcb_window_t window,
                                                        X11Clipboard& clipboard,
                                                        int timeoutMilliseconds) {
    xcb_connection_t* c = connection.get();
    const xcb_atom_t manager = connection.atom(X11Atom::ClipboardManager);
    // Both the window's own flag and the server's view must show ownership. A loss whose clear
    // event has not been handled yet still gives Nothing.
    if (!clipboard.owned() || ownerOf(c, connection.atom(X11Atom::Clipboard)) != window) {
        return Outcome::Nothing;
    }
    if (ownerOf(c, manager) == XCB_NONE) {
        return Outcome::NoManager;
    }
    const xcb_atom_t property = connection.atom(X11Atom::OwnSaveTargets);
    // The manager stores its answer in this property of the window; the property is deleted once
    // the answer is read.
    xcb_convert_selection(c, window, manager, connection.atom(X11Atom::SaveTargets), property,
                          XCB_CURRENT_TIME);
    xcb_flush(c);
    // The deadline is fixed once, so serving requests does not stretch the wait. For example, with
    // 200 ms and 150 ms spent serving, poll waits at most 50 ms.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        while (Event event{xcb_poll_for_event(c), &std::free}) {
            // The high bit marks events delivered by SendEvent; masking it lets a sent notify be
            // recognised.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                clipboard.answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
            } else if (type == XCB_SELECTION_NOTIFY) {
                const auto& notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify.selection == manager) {
                    xcb_delete_property(c, window, property);
                    xcb_flush(c);
                    // A manager that answers with no property refused; any property means it took
                    // its copy.
                    return notify.property == XCB_NONE ? Outcome::Refused : Outcome::Taken;
                }
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Both a timeout and a broken connection count as Refused.
        if (left <= 0 || connection.hasError()) {
            return Outcome::Refused;
        }
        // poll returns when the connection's descriptor is readable or the time left is up. An
        // interrupted poll only leads back to draining events and checking the deadline.
        pollfd ready{connection.descriptor(), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(left));
    }
}
