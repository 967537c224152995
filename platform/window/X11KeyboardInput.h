#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

class X11Connection;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

// The computer's keyboard as the X server reports it, read with xkbcommon: which key a
// press is (its keysym on the first level of the layout in use, as shortcuts name keys),
// whether the key repeats, and the text it types through the locale's compose table (dead
// keys and the compose key). The keymap is read at the first key and again when the server
// says it changed; the compose table is read the first time text is asked for, so that a
// panel that never takes the keyboard reads neither.
class X11KeyboardInput {
public:
    // Asks the server to report held keys' repeats as presses without releases.
    explicit X11KeyboardInput(X11Connection& connection);
    ~X11KeyboardInput();
    X11KeyboardInput(const X11KeyboardInput&) = delete;
    X11KeyboardInput& operator=(const X11KeyboardInput&) = delete;

    struct Key {
        // The key's keysym on the first level, lower case, whatever the modifiers.
        std::uint32_t keysym = 0;
        // The core modifier mask the event carried (XCB_MOD_MASK_*).
        std::uint16_t modifiers = 0;
        bool repeat = false;
        // What the key types, when text was asked for: empty for a key that types nothing,
        // a dead key, or a control character.
        std::string text;
    };
    // None when the keymap cannot be read.
    std::optional<Key> press(const xcb_key_press_event_t& event, bool wantText);
    void release(const xcb_key_release_event_t& event);
    // The server changed the keymap (an XKB or core mapping notice): it is read again at
    // the next key. True when the event was such a notice.
    bool noteMappingEvent(const xcb_generic_event_t& event);
    // The keyboard left the window: held keys, and what was being composed, are forgotten.
    void reset();

private:
    bool loadKeymap();
    std::string composedText(std::uint32_t keysym, std::uint8_t keycode);

    X11Connection& connection_;
    bool extension_ = false;
    // The keyboard extension's event number, which all its notices carry.
    std::uint8_t firstEvent_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    xkb_compose_table* composeTable_ = nullptr;
    xkb_compose_state* compose_ = nullptr;
    bool composeTried_ = false;
    // Whether the lack of the keyboard extension was told.
    bool told_ = false;
    std::set<std::uint8_t> held_;
};
