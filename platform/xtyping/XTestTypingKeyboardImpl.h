#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xtyping/LentKeycodeProperty.h"
#include "xtyping/X11ErrorWatch.h"
#include "xtyping/XTestTypingKeyboard.h"

// What the typing keyboard keeps of its connection: the keymap as last read, the index of
// keysyms to keys, the keycodes it lent, the keyboard's state from the server's notices.
// Only XTestTypingKeyboard.cpp includes it.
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
        const bool done = X11ErrorWatch::syncedWithoutError(display) && sent;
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
        if (X11ErrorWatch::errorNoted()) {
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
