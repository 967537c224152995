#include "xtyping/XTestTypingKeyboardImpl.h"

XTestTypingKeyboard::Impl::~Impl() {
    record.reset();
    if (xkb) {
        XkbFreeKeyboard(xkb, 0, True);
    }
    XCloseDisplay(display);
}

void XTestTypingKeyboard::Impl::forgetKeymap() {
    if (xkb) {
        XkbFreeKeyboard(xkb, 0, True);
        xkb = nullptr;
    }
    indexValid = false;
}

XkbDescPtr XTestTypingKeyboard::Impl::keymap() {
    if (!xkb) {
        xkb = XkbGetMap(display, XkbAllClientInfoMask | XkbKeyActionsMask, XkbUseCoreKbd);
    }
    return xkb;
}

bool XTestTypingKeyboard::Impl::changeKeys(const std::vector<Remap>& remaps) {
    std::vector<Remap> sorted = remaps;
    std::sort(sorted.begin(), sorted.end());
    bool adjacent = true;
    for (std::size_t index = 1; index < sorted.size(); ++index) {
        adjacent = adjacent && sorted[index].first == sorted[index - 1].first + 1;
    }
    return adjacent ? changeAdjacentKeys(sorted) : changeScatteredKeys(remaps);
}

bool XTestTypingKeyboard::Impl::changeAdjacentKeys(const std::vector<Remap>& sorted) {
    // The keysym goes in every column the server keeps, so that no level, and so no
    // modifier, types another; a single column would make a letter's key alphabetic.
    // How many there are was read with the keymap, ahead of the keys.
    int perKeycode = keysymsPerKeycode;
    if (perKeycode == 0) {
        KeySym* current = XGetKeyboardMapping(display, static_cast<KeyCode>(sorted.front().first),
                                              1, &perKeycode);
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

bool XTestTypingKeyboard::Impl::changeScatteredKeys(const std::vector<Remap>& remaps) {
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
            XkbChangeTypesOfKey(desc, key, groups, XkbGroup1Mask, &oneLevel, nullptr) != Success) {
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

XTestTypingKeyboard::Keysym XTestTypingKeyboard::Impl::carriedKeysym(Keycode keycode) {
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

void XTestTypingKeyboard::Impl::reclaimAbandonedKeycodes() {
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

bool XTestTypingKeyboard::Impl::holdsModifier(XkbDescPtr xkb, int keycode) {
    if (xkb->server && xkb->server->key_acts && XkbKeyHasActions(xkb, keycode)) {
        const XkbAction* action = XkbKeyActionEntry(xkb, keycode, 0, 0);
        return action && (action->type == XkbSA_SetMods || action->type == XkbSA_LatchMods);
    }
    return xkb->map && xkb->map->modmap && xkb->map->modmap[keycode] != 0 &&
           xkb->map->modmap[keycode] != LockMask;
}

void XTestTypingKeyboard::Impl::buildIndex(unsigned mods, int group) {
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

const XkbStateRec* XTestTypingKeyboard::Impl::currentState() {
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

void XTestTypingKeyboard::Impl::takeEvents() {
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

void XTestTypingKeyboard::Impl::noteXkbEvent(const XkbEvent& event) {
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

bool XTestTypingKeyboard::Impl::aheadDue() const {
    return changed || !indexValid || !stateKnown || indexGroup != known.group;
}
