#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;

// The text of a virtual keyboard's keymap, as the compositor takes it: each keycode with
// its one keysym, typed whatever the modifiers. The description is compiled with xkbcommon
// before it goes out, so that a keymap the compositor would refuse is never sent, and what
// goes out is xkbcommon's own complete text of it, which needs no include files on the
// compositor's side or the applications'.
class VirtualKeymapText {
public:
    // Keycodes of the virtual keyboard protocol (evdev's); the keymap's are eight above.
    using Keycode = std::uint32_t;
    using Keysym = std::uint32_t;
    static constexpr Keycode kEvdevOffset = 8;

    VirtualKeymapText();
    ~VirtualKeymapText();
    VirtualKeymapText(const VirtualKeymapText&) = delete;
    VirtualKeymapText& operator=(const VirtualKeymapText&) = delete;

    // The keymap text, or none with the reason when xkbcommon refused it.
    std::optional<std::string> textOf(const std::map<Keycode, Keysym>& keys, std::string& error);
    // The description that textOf() compiles: keycodes, the four key types every X server
    // takes for granted (each key uses the one of one level), one symbol interpretation,
    // and the symbols.
    static std::string descriptionOf(const std::map<Keycode, Keysym>& keys);

private:
    struct ContextRelease {
        void operator()(xkb_context* context) const;
    };
    std::unique_ptr<xkb_context, ContextRelease> context_;
};
