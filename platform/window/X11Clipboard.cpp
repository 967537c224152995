/*
 * Serves the CLIPBOARD selection from one window. set claims the selection and then asks the
 * server who owns it, because claiming gets no reply. answer replies to every request with a
 * notify, and hands the writing of the property to serve, which handles TARGETS, TIMESTAMP and the
 * text targets. lost drops the text when a clear event says another client took over. answer
 * serves only while owned_ is true, so a request after lost or after a refused set gets an empty
 * property.
 */
#include "window/X11Clipboard.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "window/X11Connection.h"

namespace {

// Room left in the largest request for the request's own fields.
constexpr std::size_t kRequestHeadBytes = 64;

}  // namespace

bool X11Clipboard::set(const std::string& text, xcb_timestamp_t time) {
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t clipboard = connection_.atom(X11Atom::Clipboard);
    // By X protocol rules the server ignores this when time is older than the selection's last
    // change, and it sends no reply either way, so the owner is read back below.
    xcb_set_selection_owner(c, window_, clipboard, time);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr),
        &std::free);
    // A failed query (null reply) counts as not owned.
    owned_ = owner && owner->owner == window_;
    if (owned_) {
        text_ = text;
        // since_ is what a TIMESTAMP request is answered with.
        since_ = time;
    }
    return owned_;
}

void X11Clipboard::lost(const xcb_selection_clear_event_t& clear) {
    // A clear for another selection, or for an owner window other than this one, leaves the text
    // in place.
    if (clear.selection == connection_.atom(X11Atom::Clipboard) && clear.owner == window_) {
        owned_ = false;
        text_.clear();
    }
}

bool X11Clipboard::serve(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t target = request.target;
    const xcb_atom_t utf8 = connection_.atom(X11Atom::Utf8String);
    if (target == connection_.atom(X11Atom::Targets)) {
        const xcb_atom_t targets[] = {
            connection_.atom(X11Atom::Targets), connection_.atom(X11Atom::Timestamp), utf8,
            connection_.atom(X11Atom::PlainUtf8), connection_.atom(X11Atom::Text)};
        // The targets go as 32-bit atoms in the property that the notify will name.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                            32, std::size(targets), targets);
        return true;
    }
    if (target == connection_.atom(X11Atom::Timestamp)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER,
                            32, 1, &since_);
        return true;
    }
    // A text larger than one request would need the incremental transfer, which no text
    // of a keyboard's field comes near.
    if (text_.size() + kRequestHeadBytes > connection_.maximumRequestBytes()) {
        return false;
    }
    if (target == utf8 || target == connection_.atom(X11Atom::PlainUtf8) ||
        target == connection_.atom(X11Atom::Text)) {
        // TEXT is answered with the type UTF8_STRING, because the property's type tells the
        // requestor which encoding arrived. The other two targets keep their own type.
        const xcb_atom_t type = target == connection_.atom(X11Atom::Text) ? utf8 : target;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                            static_cast<std::uint32_t>(text_.size()), text_.data());
        return true;
    }
    return false;
}

void X11Clipboard::answer(const xcb_selection_request_event_t& request) {
    // Old clients name no property: the target is the property then.
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    const bool ours = owned_ && request.owner == window_ &&
                      request.selection == connection_.atom(X11Atom::Clipboard);
    // serve never runs for a request this window does not own, so nothing is written to that
    // requestor.
    const bool served = ours && serve(request, property);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // XCB_NONE as the property tells the requestor that the conversion was refused.
    notify.property = served ? property : XCB_NONE;
    // An empty event mask sends the notify to the client that created the requestor window. The
    // flush keeps the requestor from waiting until some later flush.
    xcb_send_event(connection_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_.get());
}
