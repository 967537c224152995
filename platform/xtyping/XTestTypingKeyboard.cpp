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
#include <vector>

#include "xtyping/LentKeycodeProperty.h"

namespace {

// Errors come back from the server after the request; a handler of ours notes them for
// the time of one round trip, and gives the handler it replaced back at once.
Display* watchedDisplay = nullptr;
bool watchedError = false;

int noteError(Display* display, XErrorEvent* /*error*/) {
    if (display == watchedDisplay) {
        watchedError = true;
    }
    return 0;
}

bool syncedWithoutError(Display* display) {
    watchedDisplay = display;
    watchedError = false;
    const auto previous = XSetErrorHandler(noteError);
    XSync(display, False);
    XSetErrorHandler(previous);
    watchedDisplay = nullptr;
    return !watchedError;
}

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
        int perKeycode = 0;
        KeySym* current = XGetKeyboardMapping(display, static_cast<KeyCode>(sorted.front().first),
                                              1, &perKeycode);
        if (current) {
            XFree(current);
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
        return syncedWithoutError(display);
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
    // The keyboard's state as read for the keys being planned: strokeFor() reads it once
    // for all of them, clearModifiers() uses it and reads it afresh next time.
    std::optional<XkbStateRec> state;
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
    // A new layout or a remap by anyone makes the keymap be read again.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                    XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
    XDisplayKeycodes(display, &impl->minKeycode, &impl->maxKeycode);
    impl->record = std::make_unique<LentKeycodeProperty>(display);
    impl->reclaimAbandonedKeycodes();
    return std::unique_ptr<XTestTypingKeyboard>(new XTestTypingKeyboard(std::move(impl)));
}

XTestTypingKeyboard::XTestTypingKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestTypingKeyboard::~XTestTypingKeyboard() = default;

bool XTestTypingKeyboard::keymapChanged() {
    Display* display = impl_->display;
    // What the server sent is read without waiting for it: a change by this connection was
    // waited for when it was made, and one by another client reaches it as soon as a round
    // trip would. Each round trip before the keys holds the key back.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            impl_->changed = true;
        } else if (event.type == impl_->xkbEventBase) {
            impl_->changed = true;
        }
    }
    const bool changed = impl_->changed;
    if (changed) {
        impl_->changed = false;
        impl_->forgetKeymap();
        XDisplayKeycodes(display, &impl_->minKeycode, &impl_->maxKeycode);
    }
    return changed;
}

std::vector<TypingKeyboard::Remap> XTestTypingKeyboard::uniformKeycodes() {
    const int count = impl_->maxKeycode - impl_->minKeycode + 1;
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(impl_->display, static_cast<KeyCode>(impl_->minKeycode),
                                          count, &perKeycode);
    std::vector<Remap> uniform;
    if (!keysyms) {
        return uniform;
    }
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
    if (!impl_->state) {
        XkbStateRec read{};
        if (XkbGetState(impl_->display, XkbUseCoreKbd, &read) != Success) {
            return std::nullopt;
        }
        impl_->state = read;
    }
    const XkbStateRec& state = *impl_->state;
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
    Impl::Cleared& cleared = impl_->cleared;
    cleared = {};
    // The state that the strokes were planned on, when they were; the keys go right after.
    XkbStateRec state{};
    const bool planned = impl_->state.has_value();
    if (planned) {
        state = *impl_->state;
        impl_->state.reset();
    }
    if (!planned && XkbGetState(display, XkbUseCoreKbd, &state) != Success) {
        return true;
    }
    // A key that sets or latches a modifier while it is held goes up; one that locks one is
    // left alone, as its release would unlock it. The keymap, read again after each change,
    // is needed only when a key is down.
    std::vector<KeyCode> held;
    char keys[32] = {};
    XQueryKeymap(display, keys);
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
    // The next keys are planned on the state as it is then.
    impl_->state.reset();
    return syncedWithoutError(impl_->display);
}
