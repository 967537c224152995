#include "xtyping/XTestTypingKeyboard.h"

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

namespace {

// Errors come back from the server after the request, and Xlib hands each to the process's
// handler whenever it reads them, which by default ends the process. While this keyboard
// talks to its connection, a handler of ours notes those of the connection until a round
// trip takes them, and passes on those of any other connection to the handler it replaced.
Display* watchedDisplay = nullptr;
bool watchedError = false;
int watchDepth = 0;
XErrorHandler replacedHandler = nullptr;

int noteError(Display* display, XErrorEvent* error) {
    if (display == watchedDisplay) {
        watchedError = true;
        return 0;
    }
    return replacedHandler ? replacedHandler(display, error) : 0;
}

// The handler of ours for the time of a call that talks to the connection; a call within
// one keeps it.
class ErrorWatch {
public:
    explicit ErrorWatch(Display* display) {
        if (watchDepth++ == 0) {
            watchedDisplay = display;
            replacedHandler = XSetErrorHandler(noteError);
        }
    }
    ~ErrorWatch() {
        if (--watchDepth == 0) {
            XSetErrorHandler(replacedHandler);
            replacedHandler = nullptr;
            watchedDisplay = nullptr;
        }
    }
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;
};

// Whether an error of the connection was noted since this was last asked.
bool takeError() {
    return std::exchange(watchedError, false);
}

// Waits until the server has handled every request sent: whether none of them since the
// last one asked was refused.
bool syncedWithoutError(Display* display) {
    const ErrorWatch watch(display);
    XSync(display, False);
    return !takeError();
}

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

struct XTestTypingKeyboard::Impl {
    ~Impl() {
        record.reset();
        if (xkb) {
            XkbFreeKeyboard(xkb, 0, True);
        }
        XCloseDisplay(display);
    }

    void forgetKeymap() {
        if (xkb) {
            XkbFreeKeyboard(xkb, 0, True);
            xkb = nullptr;
        }
        indexValid = false;
    }

    // The keymap as the server holds it, read once after each change: the client's part,
    // and the keys' actions, which a change of a key's type moves along.
    XkbDescPtr keymap() {
        if (!xkb) {
            xkb = XkbGetMap(display, XkbAllClientInfoMask | XkbKeyActionsMask, XkbUseCoreKbd);
        }
        return xkb;
    }

    // Gives the keycodes their new keysyms in one keymap change; false when the server
    // refused. Keycodes next to each other (always so for a key of one character) change by
    // the core request, which every client hears of once; others by one XKB change, which
    // the server tells its clients of twice but which leaves the user's keys in between as
    // they are.
    bool changeKeys(const std::vector<Remap>& remaps) {
        std::vector<Remap> sorted = remaps;
        std::sort(sorted.begin(), sorted.end());
        bool adjacent = true;
        for (std::size_t index = 1; index < sorted.size(); ++index) {
            adjacent = adjacent && sorted[index].first == sorted[index - 1].first + 1;
        }
        return adjacent ? changeAdjacentKeys(sorted) : changeScatteredKeys(remaps);
    }

    bool changeAdjacentKeys(const std::vector<Remap>& sorted) {
        // The keysym goes in every column the server keeps, so that no level, and so no
        // modifier, types another; a single column would make a letter's key alphabetic.
        // How many there are was read with the keymap, ahead of the keys.
        int perKeycode = keysymsPerKeycode;
        if (perKeycode == 0) {
            KeySym* current = XGetKeyboardMapping(
                display, static_cast<KeyCode>(sorted.front().first), 1, &perKeycode);
            if (current) {
                XFree(current);
            }
        }
        perKeycode = std::max(2, perKeycode);
        std::vector<KeySym> keysyms;
        for (const auto& [keycode, keysym] : sorted) {
            keysyms.insert(keysyms.end(), static_cast<std::size_t>(perKeycode),
                           static_cast<KeySym>(keysym));
        }
        XChangeKeyboardMapping(display, static_cast<int>(sorted.front().first), perKeycode,
                               keysyms.data(), static_cast<int>(sorted.size()));
        // The client's copy of the keymap is read again after a change made this way.
        forgetKeymap();
        // No round trip waits for the change: the server handles this connection's requests
        // in order, and tells every client of the new keymap as it handles the change, so
        // that an application has the notice before any key sent after it. A refusal is
        // found where the keys are flushed.
        return true;
    }

    bool changeScatteredKeys(const std::vector<Remap>& remaps) {
        XkbDescPtr desc = keymap();
        if (!desc) {
            return false;
        }
        // Only the spare keys change in the copy of the keymap: one group of one level, so that
        // no modifier changes what they type. The change sends the keys from the lowest to the
        // highest of them in one request; the user's keys in between go back as they are, with
        // their own types, and the server works out the actions of the changed keys itself.
        XkbMapChangesRec changes{};
        int first = desc->max_key_code;
        int last = desc->min_key_code;
        for (const auto& [keycode, keysym] : remaps) {
            const int key = static_cast<int>(keycode);
            int oneLevel = XkbOneLevelIndex;
            const int groups = keysym == SpareKeycodePool::kNoSymbol ? 0 : 1;
            if (!XkbKeycodeInRange(desc, key) ||
                XkbChangeTypesOfKey(desc, key, groups, XkbGroup1Mask, &oneLevel, nullptr) !=
                    Success) {
                forgetKeymap();
                return false;
            }
            if (groups != 0) {
                XkbKeySymsPtr(desc, key)[0] = static_cast<KeySym>(keysym);
            }
            first = std::min(first, key);
            last = std::max(last, key);
        }
        changes.changed = XkbKeySymsMask;
        changes.first_key_sym = static_cast<unsigned char>(first);
        changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
        const bool sent = XkbChangeMap(display, desc, &changes);
        const bool done = syncedWithoutError(display) && sent;
        if (!done) {
            // The copy no longer says what the server holds.
            forgetKeymap();
        }
        return done;
    }

    // The keysym that the key carries in every level it has; none for a key without any,
    // or with more than one.
    Keysym carriedKeysym(Keycode keycode) {
        XkbDescPtr desc = keymap();
        const int key = static_cast<int>(keycode);
        if (!desc || !XkbKeycodeInRange(desc, key)) {
            return SpareKeycodePool::kNoSymbol;
        }
        const KeySym* syms = XkbKeySymsPtr(desc, key);
        KeySym carried = NoSymbol;
        for (int index = 0; index < XkbKeyNumSyms(desc, key); ++index) {
            if (syms[index] != NoSymbol && carried != NoSymbol && syms[index] != carried) {
                return SpareKeycodePool::kNoSymbol;
            }
            if (syms[index] != NoSymbol) {
                carried = syms[index];
            }
        }
        return static_cast<Keysym>(carried);
    }

    // Sets back to no keysym the keycodes that panels killed before they gave them back
    // still lend, so that they are spare again.
    void reclaimAbandonedKeycodes() {
        record->update([this](LentKeycodeRecord& entries) {
            const auto keycodes = entries.reclaim(
                // The server hands a gone connection's numbers to the next one, so an entry
                // may name this panel's own new window: it is left from the panel before.
                [this](LentKeycodeRecord::Owner owner) {
                    return owner != record->owner() && record->ownerExists(owner);
                },
                [this](Keycode keycode) { return carriedKeysym(keycode); });
            std::vector<Remap> remaps;
            for (const Keycode keycode : keycodes) {
                remaps.emplace_back(keycode, SpareKeycodePool::kNoSymbol);
            }
            if (!remaps.empty()) {
                changeKeys(remaps);
            }
        });
    }

    // Whether the key, held, sets or latches a modifier: its action in its first group and
    // level, as the server worked it out, or else its place in the modifier map.
    static bool holdsModifier(XkbDescPtr xkb, int keycode) {
        if (xkb->server && xkb->server->key_acts && XkbKeyHasActions(xkb, keycode)) {
            const XkbAction* action = XkbKeyActionEntry(xkb, keycode, 0, 0);
            return action && (action->type == XkbSA_SetMods || action->type == XkbSA_LatchMods);
        }
        return xkb->map && xkb->map->modmap && xkb->map->modmap[keycode] != 0 &&
               xkb->map->modmap[keycode] != LockMask;
    }

    void buildIndex(unsigned mods, int group) {
        index.clear();
        indexGroup = group;
        indexValid = true;
        shiftKeycode = XKeysymToKeycode(display, XK_Shift_L);
        if (!keymap()) {
            return;
        }
        // Keys that type the keysym as things stand come first; those that need Shift
        // added only where no key types it without.
        const int passes = (mods & ShiftMask) != 0 || shiftKeycode == 0 ? 1 : 2;
        for (int pass = 0; pass < passes; ++pass) {
            const unsigned state = XkbBuildCoreState(mods | (pass ? ShiftMask : 0), group);
            for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
                unsigned consumed = 0;
                KeySym keysym = NoSymbol;
                if (XkbTranslateKeyCode(xkb, static_cast<KeyCode>(keycode), state, &consumed,
                                        &keysym) &&
                    keysym != NoSymbol) {
                    index.emplace(static_cast<Keysym>(keysym),
                                  KeyStroke{static_cast<Keycode>(keycode), pass == 1});
                }
            }
        }
    }

    // The state as it is now: the one kept, or read when none is.
    const XkbStateRec* currentState() {
        if (!stateKnown || !stateNoticed) {
            XkbStateRec read{};
            if (XkbGetState(display, XkbUseCoreKbd, &read) != Success) {
                return nullptr;
            }
            known = read;
            stateKnown = true;
        }
        return &known;
    }

    // Takes what the server sent, without waiting for more: a change to the keymap by
    // anyone makes it be read again; the state's notices keep the state.
    void takeEvents() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                changed = true;
            } else if (event.type == xkbEventBase) {
                noteXkbEvent(reinterpret_cast<const XkbEvent&>(event));
            }
        }
        // A change refused since the last round trip leaves the keymap unknown.
        if (watchedError) {
            changed = true;
        }
    }

    void noteXkbEvent(const XkbEvent& event) {
        if (event.any.xkb_type != XkbStateNotify) {
            changed = true;
            // A new keyboard comes with a state of its own.
            stateKnown = stateKnown && event.any.xkb_type != XkbNewKeyboardNotify;
            return;
        }
        const XkbStateNotifyEvent& notice = event.state;
        known.group = static_cast<unsigned char>(notice.group);
        known.base_group = static_cast<short>(notice.base_group);
        known.latched_group = static_cast<short>(notice.latched_group);
        known.locked_group = static_cast<unsigned char>(notice.locked_group);
        known.mods = notice.mods;
        known.base_mods = notice.base_mods;
        known.latched_mods = notice.latched_mods;
        known.locked_mods = notice.locked_mods;
        known.compat_state = notice.compat_state;
    }

    // Whether something changed that a key would otherwise read.
    bool aheadDue() const {
        return changed || !indexValid || !stateKnown || indexGroup != known.group;
    }

    Display* display = nullptr;
    int xkbEventBase = 0;
    int minKeycode = 0;
    int maxKeycode = 0;
    XkbDescPtr xkb = nullptr;
    bool changed = true;
    std::unordered_map<Keysym, KeyStroke> index;
    bool indexValid = false;
    int indexGroup = 0;
    KeyCode shiftKeycode = 0;
    // The modifiers still in effect when the last keys were sent, which no XTEST release
    // or XKB request could clear.
    unsigned stuckMods = 0;
    // The record of lent keycodes, and what this panel lends.
    std::unique_ptr<LentKeycodeProperty> record;
    std::map<Keycode, Keysym> lent;
    // Entries appended to the record since it was last written whole, and whether what it
    // holds is unsure (an append or a change was refused).
    std::size_t appended = 0;
    bool recordStale = false;
    // Keycodes lent since the last keys, to be appended to the record once they went.
    std::map<Keycode, Keysym> unrecorded;
    // The keyboard's state, read once and then kept up to date by the server's notices of
    // its changes, so that a key needs no round trip to learn it.
    XkbStateRec known{};
    bool stateKnown = false;
    // Whether the server sends those notices; without them the state is read for each key.
    bool stateNoticed = false;
    // The columns of keysyms that the server keeps for each keycode, as last read.
    int keysymsPerKeycode = 0;
    // What clearModifiers() took away, to put back.
    struct Cleared {
        std::vector<KeyCode> released;
        unsigned locked = 0;
        unsigned latched = 0;
    } cleared;
};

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
    const ErrorWatch watch(impl_->display);
    impl_.reset();
}

int XTestTypingKeyboard::noticeDescriptor() const {
    return ConnectionNumber(impl_->display);
}

bool XTestTypingKeyboard::hasReadNotices() const {
    return XQLength(impl_->display) > 0;
}

bool XTestTypingKeyboard::takeNotices() {
    const ErrorWatch watch(impl_->display);
    impl_->takeEvents();
    return impl_->aheadDue();
}

void XTestTypingKeyboard::readAhead() {
    const ErrorWatch watch(impl_->display);
    const XkbStateRec* state = impl_->currentState();
    if (state && (!impl_->indexValid || impl_->indexGroup != state->group)) {
        impl_->buildIndex(0, state->group);
    }
}

bool XTestTypingKeyboard::keymapChanged() {
    Display* display = impl_->display;
    const ErrorWatch watch(display);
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
    const ErrorWatch watch(impl_->display);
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
    const ErrorWatch watch(impl_->display);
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
    const ErrorWatch watch(display);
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
    const ErrorWatch watch(impl_->display);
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
        const ErrorWatch watch(impl_->display);
        impl_->record->append(impl_->unrecorded);
        impl_->appended += impl_->unrecorded.size();
        impl_->unrecorded.clear();
    }
    // The keys go out before the round trip that waits for them. A refusal (of a remap, say)
    // leaves the keymap and the record unknown: both are read again.
    const bool done = syncedWithoutError(impl_->display);
    if (!done) {
        impl_->changed = true;
        impl_->recordStale = true;
    }
    return done;
}
