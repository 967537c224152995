#include "xtyping/XTestTypingKeyboard.h"

#include "typing/TypingPause.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xtyping/LentKeycodeProperty.h"
#include "xtyping/X11ErrorWatch.h"
#include "xtyping/XTestTypingKeyboardImpl.h"

namespace {

// Entries appended to the record before it is written whole again: each lends a keycode anew,
// and the record is read only up to a bound.
constexpr std::size_t kMostAppended = 64;

bool isDown(const char (&keys)[32], int keycode) {
    return (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

bool isWaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (session && std::string_view(session) == "wayland");
}

}  // namespace

std::unique_ptr<XTestTypingKeyboard> XTestTypingKeyboard::open(std::string& whyNot) {
    if (isWaylandSession()) {
        whyNot = "this is a Wayland session, where applications take no keys from XTEST";
        return nullptr;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        whyNot = "there is no X display ($DISPLAY is not set)";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        whyNot = std::string("the X display ") + name + " cannot be opened";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        whyNot = "the X server has no XTEST extension";
        return nullptr;
    }
    int opcode = 0;
    major = XkbMajorVersion;
    minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &impl->xkbEventBase, &error, &major, &minor)) {
        whyNot = "the X server has no XKB extension";
        return nullptr;
    }
    // A new layout or a remap by anyone makes the keymap be read again; a change of the
    // modifiers or the group is kept as it comes.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                    XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
    constexpr unsigned long kStateDetails = XkbModifierStateMask | XkbGroupStateMask;
    impl->stateNoticed = XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify,
                                               kStateDetails, kStateDetails) != False;
    XDisplayKeycodes(display, &impl->minKeycode, &impl->maxKeycode);
    impl->record = std::make_unique<LentKeycodeProperty>(display);
    impl->reclaimAbandonedKeycodes();
    return std::unique_ptr<XTestTypingKeyboard>(new XTestTypingKeyboard(std::move(impl)));
}

XTestTypingKeyboard::XTestTypingKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestTypingKeyboard::~XTestTypingKeyboard() {
    // Closing waits for the server, and takes what it still had to say.
    const X11ErrorWatch watch(impl_->display);
    impl_.reset();
}

int XTestTypingKeyboard::noticeDescriptor() const {
    return ConnectionNumber(impl_->display);
}

bool XTestTypingKeyboard::hasReadNotices() const {
    return XQLength(impl_->display) > 0;
}

bool XTestTypingKeyboard::takeNotices() {
    const X11ErrorWatch watch(impl_->display);
    impl_->takeEvents();
    return impl_->aheadDue();
}

void XTestTypingKeyboard::readAhead() {
    const X11ErrorWatch watch(impl_->display);
    const XkbStateRec* state = impl_->currentState();
    if (state && (!impl_->indexValid || impl_->indexGroup != state->group)) {
        impl_->buildIndex(0, state->group);
    }
}

bool XTestTypingKeyboard::keymapChanged() {
    Display* display = impl_->display;
    const X11ErrorWatch watch(display);
    // What the server sent is read without waiting for it: a change by another client, and
    // the notices of this one's own, reach it as soon as a round trip would. Each round trip
    // before the keys holds the key back.
    impl_->takeEvents();
    const bool changed = impl_->changed;
    if (changed) {
        impl_->changed = false;
        impl_->forgetKeymap();
        XDisplayKeycodes(display, &impl_->minKeycode, &impl_->maxKeycode);
    }
    return changed;
}

std::vector<TypingKeyboard::Remap> XTestTypingKeyboard::uniformKeycodes() {
    const X11ErrorWatch watch(impl_->display);
    const int count = impl_->maxKeycode - impl_->minKeycode + 1;
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(impl_->display, static_cast<KeyCode>(impl_->minKeycode),
                                          count, &perKeycode);
    std::vector<Remap> uniform;
    if (!keysyms) {
        return uniform;
    }
    impl_->keysymsPerKeycode = perKeycode;
    for (int index = 0; index < count; ++index) {
        const KeySym* row = keysyms + static_cast<std::ptrdiff_t>(index) * perKeycode;
        // The server keeps a keysym written in every column in the columns its own layout
        // of groups and levels uses, and reports none in the others.
        const KeySym* first =
            std::find_if(row, row + perKeycode, [](KeySym keysym) { return keysym != NoSymbol; });
        const KeySym only = first == row + perKeycode ? NoSymbol : *first;
        if (std::all_of(row, row + perKeycode,
                        [only](KeySym keysym) { return keysym == NoSymbol || keysym == only; })) {
            uniform.emplace_back(static_cast<Keycode>(impl_->minKeycode + index),
                                 static_cast<Keysym>(only));
        }
    }
    XFree(keysyms);
    return uniform;
}

std::optional<TypingKeyboard::KeyStroke> XTestTypingKeyboard::strokeFor(Keysym keysym) {
    const X11ErrorWatch watch(impl_->display);
    const XkbStateRec* current = impl_->currentState();
    if (!current) {
        return std::nullopt;
    }
    const XkbStateRec& state = *current;
    // A modifier that could not be cleared last time and is no longer in effect was let go.
    if ((state.mods & impl_->stuckMods) == 0) {
        impl_->stuckMods = 0;
    }
    if (impl_->stuckMods != 0) {
        return std::nullopt;
    }
    // The keys go with every modifier cleared, in the group that is in effect.
    if (!impl_->indexValid || impl_->indexGroup != state.group) {
        impl_->buildIndex(0, state.group);
    }
    const auto found = impl_->index.find(keysym);
    if (found == impl_->index.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool XTestTypingKeyboard::clearModifiers() {
    Display* display = impl_->display;
    const X11ErrorWatch watch(display);
    Impl::Cleared& cleared = impl_->cleared;
    cleared = {};
    // The state that the strokes were planned on; the keys go right after.
    const XkbStateRec* current = impl_->currentState();
    if (!current) {
        return true;
    }
    const XkbStateRec state = *current;
    // A key that sets or latches a modifier while it is held goes up; one that locks one is
    // left alone, as its release would unlock it. Only a held key puts base modifiers in
    // effect, so without any no key is asked about. The keymap, read again after each
    // change, is needed only when a key is down.
    std::vector<KeyCode> held;
    char keys[32] = {};
    if (state.base_mods != 0) {
        XQueryKeymap(display, keys);
    }
    const bool anyDown =
        std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
    const XkbDescPtr xkb = anyDown ? impl_->keymap() : nullptr;
    if (anyDown && !xkb) {
        return true;
    }
    if (xkb) {
        for (int keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
            if (isDown(keys, keycode) && Impl::holdsModifier(xkb, keycode)) {
                held.push_back(static_cast<KeyCode>(keycode));
                XTestFakeKeyEvent(display, static_cast<unsigned>(keycode), False, CurrentTime);
            }
        }
    }
    if (state.locked_mods != 0) {
        cleared.locked = state.locked_mods;
        XkbLockModifiers(display, XkbUseCoreKbd, state.locked_mods, 0);
    }
    if (state.latched_mods != 0) {
        cleared.latched = state.latched_mods;
        XkbLatchModifiers(display, XkbUseCoreKbd, state.latched_mods, 0);
    }
    // Nothing held, locked or latched: the state stays as it was read, and the keys go
    // without another round trip.
    const bool changed = !held.empty() || state.locked_mods != 0 || state.latched_mods != 0;
    // The server drops a release from XTEST of a key that XTEST did not press (one held on a
    // physical keyboard): such a key is still down, and is not pressed again afterwards.
    if (!held.empty()) {
        XQueryKeymap(display, keys);
    }
    for (KeyCode keycode : held) {
        if (!isDown(keys, keycode)) {
            cleared.released.push_back(keycode);
        }
    }
    unsigned stuck = state.mods;
    XkbStateRec after{};
    if (changed && XkbGetState(display, XkbUseCoreKbd, &after) == Success) {
        stuck = after.mods;
        // The notices of the clearing and of its undoing follow, in order.
        impl_->known = after;
    }
    const bool reckoned = stuck == impl_->stuckMods;
    impl_->stuckMods = stuck;
    return reckoned;
}

void XTestTypingKeyboard::restoreModifiers() {
    Display* display = impl_->display;
    Impl::Cleared& cleared = impl_->cleared;
    for (KeyCode keycode : cleared.released) {
        XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    }
    if (cleared.locked != 0) {
        XkbLockModifiers(display, XkbUseCoreKbd, cleared.locked, cleared.locked);
    }
    if (cleared.latched != 0) {
        XkbLatchModifiers(display, XkbUseCoreKbd, cleared.latched, cleared.latched);
    }
    cleared = {};
}

bool XTestTypingKeyboard::remap(const std::vector<Remap>& remaps) {
    if (remaps.empty()) {
        return true;
    }
    const X11ErrorWatch watch(impl_->display);
    // Lending a keycode, the common case while typing, only adds entries to the record, which
    // needs neither its reading nor a grab: the server appends them whole, whatever another
    // panel does meanwhile. They are appended after the keys, which therefore go first to
    // the application. Giving keycodes back, or a record grown long or found unsure, writes
    // it anew under a grab.
    const bool lendsOnly = std::none_of(remaps.begin(), remaps.end(), [](const Remap& remap) {
        return remap.second == SpareKeycodePool::kNoSymbol;
    });
    if (lendsOnly && !impl_->recordStale && impl_->appended < kMostAppended) {
        std::map<Keycode, Keysym> lending;
        for (const auto& [keycode, keysym] : remaps) {
            lending[keycode] = keysym;
        }
        const bool done = impl_->changeKeys(remaps);
        if (done) {
            for (const auto& [keycode, keysym] : lending) {
                impl_->lent[keycode] = keysym;
                impl_->unrecorded[keycode] = keysym;
            }
        } else {
            impl_->recordStale = true;
        }
        return done;
    }
    impl_->recordStale = false;
    impl_->appended = 0;
    // The whole record written takes in what waited to be appended.
    impl_->unrecorded.clear();
    bool done = false;
    // The record changes with the keymap, under one grab of the server.
    impl_->record->update([this, &remaps, &done](LentKeycodeRecord& record) {
        done = impl_->changeKeys(remaps);
        if (done) {
            for (const auto& [keycode, keysym] : remaps) {
                if (keysym == SpareKeycodePool::kNoSymbol) {
                    impl_->lent.erase(keycode);
                } else {
                    impl_->lent[keycode] = keysym;
                }
            }
        }
        record.setLent(impl_->record->owner(), impl_->lent);
    });
    return done;
}

bool XTestTypingKeyboard::sendKey(const KeyStroke& stroke) {
    Display* display = impl_->display;
    const auto keycode = static_cast<unsigned>(stroke.keycode);
    const bool shift = stroke.shift && impl_->shiftKeycode != 0;
    bool sent = true;
    if (shift) {
        sent = XTestFakeKeyEvent(display, impl_->shiftKeycode, True, CurrentTime) && sent;
    }
    sent = XTestFakeKeyEvent(display, keycode, True, CurrentTime) && sent;
    sent = XTestFakeKeyEvent(display, keycode, False, CurrentTime) && sent;
    if (shift) {
        sent = XTestFakeKeyEvent(display, impl_->shiftKeycode, False, CurrentTime) && sent;
    }
    return sent;
}

bool XTestTypingKeyboard::flush() {
    if (!impl_->unrecorded.empty()) {
        const X11ErrorWatch watch(impl_->display);
        impl_->record->append(impl_->unrecorded);
        impl_->appended += impl_->unrecorded.size();
        impl_->unrecorded.clear();
    }
    // The keys go out before the round trip that waits for them. A refusal (of a remap, say)
    // leaves the keymap and the record unknown: both are read again.
    const bool done = X11ErrorWatch::syncedWithoutError(impl_->display);
    if (!done) {
        impl_->changed = true;
        impl_->recordStale = true;
    }
    TypingPause::giveWay();
    return done;
}
