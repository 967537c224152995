/*
 * Opens the X connection and picks the display's screen. It refuses screens whose pixel layout
 * differs from the canvas's, so that pixels can be sent without conversion. All named atoms and
 * the EWMH atoms are interned in one batch of requests before any reply is read. It also caches
 * the maximum request size in bytes and where the RandR and XInput extensions number their events
 * and requests. hasWindowManager reads the EWMH supporting-WM check. The destructor wipes the EWMH
 * state only when its setup succeeded.
 */
#include "window/X11Connection.h"

#include <xcb/randr.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Pairs each X11Atom with the name interned for it.
struct AtomRow {
    X11Atom atom;
    const char* name;
};

// atoms_ is indexed by each row's enumerator, so the rows' order does not matter, but each
// enumerator must appear exactly once.
constexpr AtomRow kAtoms[] = {
    {X11Atom::WmProtocols, "WM_PROTOCOLS"},
    {X11Atom::WmDeleteWindow, "WM_DELETE_WINDOW"},
    {X11Atom::WmTakeFocus, "WM_TAKE_FOCUS"},
    {X11Atom::WmChangeState, "WM_CHANGE_STATE"},
    {X11Atom::Utf8String, "UTF8_STRING"},
    {X11Atom::Clipboard, "CLIPBOARD"},
    {X11Atom::ClipboardManager, "CLIPBOARD_MANAGER"},
    {X11Atom::SaveTargets, "SAVE_TARGETS"},
    {X11Atom::Targets, "TARGETS"},
    {X11Atom::Text, "TEXT"},
    {X11Atom::Timestamp, "TIMESTAMP"},
    {X11Atom::PlainUtf8, "text/plain;charset=utf-8"},
    {X11Atom::MotifWmHints, "_MOTIF_WM_HINTS"},
    {X11Atom::OwnSelection, "GLYPHBOARD_SELECTION"},
    {X11Atom::OwnSaveTargets, "GLYPHBOARD_SAVE_TARGETS"},
};
// Adding an enumerator without a row stops the build.
static_assert(std::size(kAtoms) == static_cast<std::size_t>(X11Atom::Count));

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Wraps an xcb reply so that it is freed with std::free; a null reply stays null.
template <typename T>
Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

// Whether the screen's depth holds the canvas's pixels as they are: red, green and blue in
// the low three bytes of 32-bit pixels, in the byte order of this machine.
bool holdsCanvasPixels(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    // Only a root depth of 24 can match the canvas.
    if (screen->root_depth != 24) {
        return false;
    }
    bool thirtyTwoBits = false;
    // Scans every pixmap format for depth 24 stored in 32 bits per pixel; the loop does not stop
    // at the first match.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        thirtyTwoBits =
            thirtyTwoBits || (formats.data->depth == 24 && formats.data->bits_per_pixel == 32);
    }
    const std::uint16_t probe = 1;
    // On a little-endian machine the low byte of probe comes first and reads 1.
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    // The server's image byte order must match the machine's, so that pixels go to the server
    // unswapped.
    const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == littleEndian;
    bool trueColour = false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            // Only the root visual's class and masks decide; other visuals of any depth are
            // skipped.
            if (visual.visual_id == screen->root_visual) {
                trueColour = visual._class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                             visual.red_mask == 0xff0000 && visual.green_mask == 0xff00 &&
                             visual.blue_mask == 0xff;
            }
        }
    }
    return thirtyTwoBits && sameOrder && trueColour;
}

}  // namespace

X11Connection::X11Connection(const char* displayName) {
    // screenNumber_ receives the screen that the display name selects.
    connection_ = xcb_connect(displayName, &screenNumber_);
    // xcb_connect returns an object even on failure, and that object must still be freed with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        const char* name = displayName ? displayName : std::getenv("DISPLAY");
        throw std::runtime_error("cannot connect to the X server " +
                                 std::string(name && *name ? name : "(DISPLAY is not set)"));
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto screens = xcb_setup_roots_iterator(setup);
    // Steps the roots iterator forward to screenNumber_, stopping early if the setup lists fewer
    // screens.
    for (int i = 0; i < screenNumber_ && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    screen_ = screens.data;
    if (screen_ == nullptr || !holdsCanvasPixels(setup, screen_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("the X server's screen is not 24-bit true colour");
    }
    // Every name is asked before any answer is read: one round trip for them all.
    xcb_intern_atom_cookie_t cookies[std::size(kAtoms)];
    for (std::size_t i = 0; i < std::size(kAtoms); ++i) {
        cookies[i] = xcb_intern_atom(
            connection_, 0, static_cast<std::uint16_t>(strlen(kAtoms[i].name)), kAtoms[i].name);
    }
    // The EWMH requests also go out before the first reply is read, so they share the same round
    // trip.
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    for (std::size_t i = 0; i < std::size(kAtoms); ++i) {
        // A failed intern leaves that slot untouched.
        if (auto answer = reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr))) {
            atoms_[static_cast<std::size_t>(kAtoms[i].atom)] = answer->atom;
        }
    }
    // ewmhReady_ gates the EWMH queries in hasWindowManager and the wipe in the destructor.
    ewmhReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, ewmhCookies, nullptr) != 0;
    // The server counts its limit in 4-byte units; for example, 65535 units give 262140 bytes, the
    // figure X11Clipboard compares texts against.
    maximumRequestBytes_ =
        static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    findExtensions();
}

void X11Connection::findExtensions() {
    // A missing extension leaves randrFirstEvent_ and xinputOpcode_ as they were. RandR numbers
    // its events from first_event, while XInput is told apart by its major opcode.
    if (const xcb_query_extension_reply_t* randr =
            xcb_get_extension_data(connection_, &xcb_randr_id);
        randr && randr->present) {
        randrFirstEvent_ = randr->first_event;
    }
    if (const xcb_query_extension_reply_t* input =
            xcb_get_extension_data(connection_, &xcb_input_id);
        input && input->present) {
        xinputOpcode_ = input->major_opcode;
    }
}

bool X11Connection::hasWindowManager() const {
    if (!ewmhReady_) {
        return false;
    }
    xcb_window_t checked = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root()), &checked, nullptr)) {
        return false;
    }
    // A manager that went away leaves its window named on the root: the window must name
    // itself too.
    xcb_window_t itself = XCB_NONE;
    // The window named on the root must carry the same property naming itself; otherwise there is
    // no manager.
    return xcb_ewmh_get_supporting_wm_check_reply(
               &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, checked), &itself, nullptr) &&
           itself == checked;
}

X11Connection::~X11Connection() {
    // The EWMH state is wiped only when its replies were set up; the connection itself is closed
    // in every case.
    if (ewmhReady_) {
        xcb_ewmh_connection_wipe(&ewmh_);
    }
    xcb_disconnect(connection_);
}
