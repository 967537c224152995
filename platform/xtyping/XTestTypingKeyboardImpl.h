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
// Only the typing keyboard's own sources include it.
struct XTestTypingKeyboard::Impl {
    ~Impl();

    void forgetKeymap();

    // The keymap as the server holds it, read once after each change: the client's part,
    // and the keys' actions, which a change of a key's type moves along.
    XkbDescPtr keymap();

    // Gives the keycodes their new keysyms in one keymap change; false when the server
    // refused. Keycodes next to each other (always so for a key of one character) change by
    // the core request, which every client hears of once; others by one XKB change, which
    // the server tells its clients of twice but which leaves the user's keys in between as
    // they are.
    bool changeKeys(const std::vector<Remap>& remaps);

    bool changeAdjacentKeys(const std::vector<Remap>& sorted);

    bool changeScatteredKeys(const std::vector<Remap>& remaps);

    // The keysym that the key carries in every level it has; none for a key without any,
    // or with more than one.
    Keysym carriedKeysym(Keycode keycode);

    // Sets back to no keysym the keycodes that panels killed before they gave them back
    // still lend, so that they are spare again.
    void reclaimAbandonedKeycodes();

    // Whether the key, held, sets or latches a modifier: its action in its first group and
    // level, as the server worked it out, or else its place in the modifier map.
    static bool holdsModifier(XkbDescPtr xkb, int keycode);

    void buildIndex(unsigned mods, int group);

    // The state as it is now: the one kept, or read when none is.
    const XkbStateRec* currentState();

    // Takes what the server sent, without waiting for more: a change to the keymap by
    // anyone makes it be read again; the state's notices keep the state.
    void takeEvents();

    void noteXkbEvent(const XkbEvent& event);

    // Whether something changed that a key would otherwise read.
    bool aheadDue() const;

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
