/*
 * Turns core key events into keysyms, repeat flags and text with xkbcommon, reading the keymap
 * from the server through the keyboard extension. The constructor sets up that extension, asks for
 * detectable auto-repeat and selects the keymap-change events. The keymap and its state are loaded
 * on the first press, and noteMappingEvent drops them so the next press reloads them. The compose
 * table is built the first time text is wanted. held_ keeps the keycodes that are down to mark
 * repeats; reset clears it together with any compose sequence in progress.
 */
#include "window/X11KeyboardInput.h"

// The keyboard extension's header names a field "explicit", which C++ keeps for itself.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "foundation/NSLog.h"
#include "window/X11Connection.h"

namespace {

// The locale whose compose table applies, as the C library would choose it.
const char* composeLocale() {
    // The first variable that is set and not empty wins, in C library order: with LC_ALL empty and
    // LC_CTYPE set, LC_CTYPE is used.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// Only a single byte below 0x20, or DEL, counts as control, such as a lone carriage return or tab.
// Multi-byte text never does.
bool isControl(const std::string& text) {
    return text.size() == 1 && (static_cast<unsigned char>(text[0]) < 0x20 ||
                                static_cast<unsigned char>(text[0]) == 0x7f);
}

// A length of zero or below gives empty text.
std::string utf8Of(int length, const char* buffer) {
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

X11KeyboardInput::X11KeyboardInput(X11Connection& connection) : connection_(connection) {
    xcb_connection_t* c = connection_.get();
    // firstEvent_ receives the extension's base event number, which every keyboard extension event
    // carries as its response type.
    extension_ =
        xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    &firstEvent_, nullptr) != 0;
    // Without the extension, nothing is selected and loadKeymap reports the lack on the first key.
    if (!extension_) {
        return;
    }
    // Its answer tells nothing the input needs.
    xcb_discard_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD,
                                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                    XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
               .sequence);
    // A new keyboard and a changed map both mean the keymap must be read again.
    const std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    // These are the map parts whose changes are reported. They cover what a keymap read from the
    // device uses.
    const std::uint16_t parts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // Events are selected for the core keyboard: the same set is both affected and selected, and
    // nothing is cleared.
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
}

// Each object is released before the one it was made from, with the context last.
X11KeyboardInput::~X11KeyboardInput() {
    xkb_compose_state_unref(compose_);
    xkb_compose_table_unref(composeTable_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool X11KeyboardInput::loadKeymap() {
    // A state implies a keymap, so a loaded keymap returns at once.
    if (state_ != nullptr) {
        return true;
    }
    if (!extension_) {
        // Said once: every key would say it again.
        if (!told_) {
            told_ = true;
            NSLog("The X server has no keyboard extension (XKB): the window takes no keys", {});
        }
        return false;
    }
    // The context is kept across keymap reloads; only the keymap and state are dropped.
    if (context_ == nullptr) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_.get());
    // A negative device id means the server named no core keyboard.
    if (context_ == nullptr || device < 0) {
        return false;
    }
    keymap_ = xkb_x11_keymap_new_from_device(context_, connection_.get(), device,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS);
    state_ = keymap_ ? xkb_state_new(keymap_) : nullptr;
    return state_ != nullptr;
}

bool X11KeyboardInput::noteMappingEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    const bool core =
        type == XCB_MAPPING_NOTIFY &&
        reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request == XCB_MAPPING_KEYBOARD;
    // Every keyboard extension event has firstEvent_ as its type, and only the selected kinds
    // arrive, so any of them counts.
    const bool xkb = extension_ && type == firstEvent_;
    if (!core && !xkb) {
        return false;
    }
    // Both are dropped together, which keeps state_ non-null only while a keymap exists, as
    // loadKeymap expects.
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
    return true;
}

void X11KeyboardInput::reset() {
    // Emptying held_ means the next press of any key is not taken as a repeat.
    held_.clear();
    if (compose_ != nullptr) {
        xkb_compose_state_reset(compose_);
    }
}

std::string X11KeyboardInput::composedText(std::uint32_t keysym, std::uint8_t keycode) {
    // The table is built once. A failed build is not retried, and compose_ stays null. It uses
    // context_, which press has loadKeymap create first.
    if (!composeTried_) {
        composeTried_ = true;
        composeTable_ = xkb_compose_table_new_from_locale(context_, composeLocale(),
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS);
        compose_ = composeTable_ ? xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS)
                                 : nullptr;
    }
    char buffer[64];
    if (compose_ != nullptr &&
        xkb_compose_state_feed(compose_, keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose_)) {
            // While a sequence is in progress, its keys produce no text.
            case XKB_COMPOSE_COMPOSING:
                return {};
            case XKB_COMPOSE_COMPOSED: {
                const int length = xkb_compose_state_get_utf8(compose_, buffer, sizeof buffer);
                xkb_compose_state_reset(compose_);
                return utf8Of(length, buffer);
            }
            // A cancelled sequence produces no text, and the state is reset for the next key.
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(compose_);
                return {};
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    // A key that is not part of a sequence gives its own text under the current modifiers.
    return utf8Of(xkb_state_key_get_utf8(state_, keycode, buffer, sizeof buffer), buffer);
}

std::optional<X11KeyboardInput::Key> X11KeyboardInput::press(const xcb_key_press_event_t& event,
                                                             bool wantText) {
    if (!loadKeymap()) {
        return std::nullopt;
    }
    // The event carries the modifiers and the layout group in use when the key went down;
    // the first eight modifiers of a keymap read from the server are the core ones.
    xkb_state_update_mask(state_, event.state & 0xff, 0, 0, 0, 0, (event.state >> 13) & 3);
    Key key;
    key.modifiers = event.state;
    // With detectable auto-repeat, the server sends no release between a held key's repeats, so a
    // repeat finds its keycode still in held_.
    key.repeat = !held_.insert(event.detail).second;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, event.detail);
    const xkb_keysym_t* syms = nullptr;
    // The keysym is the level-0 one, lowercased, so Shift+A still reports a. A key with several
    // level-0 keysyms leaves it unset.
    if (xkb_keymap_key_get_syms_by_level(keymap_, event.detail, layout, 0, &syms) == 1) {
        key.keysym = xkb_keysym_to_lower(syms[0]);
    }
    if (wantText) {
        // Text uses the keysym the modifiers give, which is what compose sequences are made of.
        key.text = composedText(xkb_state_key_get_one_sym(state_, event.detail), event.detail);
        if (isControl(key.text)) {
            key.text.clear();
        }
    }
    return key;
}

void X11KeyboardInput::release(const xcb_key_release_event_t& event) {
    // Erasing a key that is not held changes nothing.
    held_.erase(event.detail);
}
