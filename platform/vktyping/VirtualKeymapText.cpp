#include "vktyping/VirtualKeymapText.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <sstream>

namespace {

// Keys are named after their keycode, which is all that they are.
std::string keyName(VirtualKeymapText::Keycode keycode) {
    return "<K" + std::to_string(keycode + VirtualKeymapText::kEvdevOffset) + ">";
}

std::string keysymName(VirtualKeymapText::Keysym keysym) {
    std::array<char, 64> name{};
    if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0) {
        return "NoSymbol";
    }
    return name.data();
}

}  // namespace

void VirtualKeymapText::ContextRelease::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}

VirtualKeymapText::VirtualKeymapText()
    // The description is whole: neither include files nor the environment's rules count.
    : context_(xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                              XKB_CONTEXT_NO_ENVIRONMENT_NAMES))) {
    if (context_) {
        // A refusal is told once by the typer, not line by line by the library.
        xkb_context_set_log_level(context_.get(), XKB_LOG_LEVEL_CRITICAL);
    }
}

VirtualKeymapText::~VirtualKeymapText() = default;

std::string VirtualKeymapText::descriptionOf(const std::map<Keycode, Keysym>& keys) {
    std::ostringstream text;
    text << "xkb_keymap {\n"
         << "xkb_keycodes \"glyphboard\" {\n";
    for (const auto& [keycode, keysym] : keys) {
        text << "    " << keyName(keycode) << " = " << keycode + kEvdevOffset << ";\n";
    }
    text << "};\n"
         // The X server behind X11 applications (Xwayland) refuses a keymap that lacks the
         // four key types it takes for granted, or that has no symbol interpretation at all,
         // and falls back to its stock layout: every key would then type that layout's
         // character. Each key here has one level, so the other types and the one
         // interpretation (for keys with modifiers, of which there are none) change nothing.
         << "xkb_types \"glyphboard\" {\n"
         << "    virtual_modifiers NumLock;\n"
         << "    type \"ONE_LEVEL\" {\n"
         << "        modifiers = none;\n"
         << "        level_name[Level1] = \"Any\";\n"
         << "    };\n"
         << "    type \"TWO_LEVEL\" {\n"
         << "        modifiers = Shift;\n"
         << "        map[Shift] = Level2;\n"
         << "        level_name[Level1] = \"Base\";\n"
         << "        level_name[Level2] = \"Shift\";\n"
         << "    };\n"
         << "    type \"ALPHABETIC\" {\n"
         << "        modifiers = Shift + Lock;\n"
         << "        map[Shift] = Level2;\n"
         << "        map[Lock] = Level2;\n"
         << "        level_name[Level1] = \"Base\";\n"
         << "        level_name[Level2] = \"Caps\";\n"
         << "    };\n"
         << "    type \"KEYPAD\" {\n"
         << "        modifiers = Shift + NumLock;\n"
         << "        map[Shift] = Level2;\n"
         << "        map[NumLock] = Level2;\n"
         << "        level_name[Level1] = \"Base\";\n"
         << "        level_name[Level2] = \"Number\";\n"
         << "    };\n"
         << "};\n"
         << "xkb_compatibility \"glyphboard\" {\n"
         << "    interpret Any + AnyOf(all) {\n"
         << "        action = SetMods(modifiers = modMapMods, clearLocks);\n"
         << "    };\n"
         << "};\n"
         << "xkb_symbols \"glyphboard\" {\n";
    for (const auto& [keycode, keysym] : keys) {
        text << "    key " << keyName(keycode) << " { [ " << keysymName(keysym) << " ] };\n";
    }
    text << "};\n"
         << "};\n";
    return text.str();
}

std::optional<std::string> VirtualKeymapText::textOf(const std::map<Keycode, Keysym>& keys,
                                                     std::string& error) {
    if (!context_) {
        error = "xkbcommon could not make a context";
        return std::nullopt;
    }
    const std::string description = descriptionOf(keys);
    xkb_keymap* keymap =
        xkb_keymap_new_from_string(context_.get(), description.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        error = "xkbcommon refused the keymap";
        return std::nullopt;
    }
    char* compiled = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    xkb_keymap_unref(keymap);
    if (!compiled) {
        error = "xkbcommon could not write the keymap";
        return std::nullopt;
    }
    std::string text(compiled);
    std::free(compiled);
    return text;
}
