/*
 * Passes keys and typed text to the host's input handlers only while active. Editing keys are
 * looked up by keysym in a fixed table, and text is passed through only when it is not empty.
 */
#include "window/X11TextInput.h"

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

struct EditingKeyRow {
    std::uint32_t keysym;
    X11TextInput::EditingKey key;
};
constexpr EditingKeyRow kEditingKeys[] = {
    {XKB_KEY_BackSpace, X11TextInput::EditingKey::Backspace},
    {XKB_KEY_Left, X11TextInput::EditingKey::Left},
    {XKB_KEY_Right, X11TextInput::EditingKey::Right},
    {XKB_KEY_Home, X11TextInput::EditingKey::Home},
    {XKB_KEY_End, X11TextInput::EditingKey::End},
    {XKB_KEY_Up, X11TextInput::EditingKey::Up},
    {XKB_KEY_Down, X11TextInput::EditingKey::Down},
    {XKB_KEY_Prior, X11TextInput::EditingKey::PageUp},
    {XKB_KEY_Next, X11TextInput::EditingKey::PageDown},
};

// Ctrl, Mod1 (Alt) and Mod4 (the logo key): a key held with any of them is not an editing key.
// Shift is not among them, so Shift+Left still moves.
constexpr std::uint16_t kCommandModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

}  // namespace

bool X11TextInput::handleKey(std::uint32_t keysym, std::uint16_t modifiers) const {
    if (!active_ || !input_.editingKey || (modifiers & kCommandModifiers) != 0) {
        return false;
    }
    // Keys not in the table, such as Delete, return false and go on to the caller.
    for (const EditingKeyRow& row : kEditingKeys) {
        if (row.keysym == keysym) {
            input_.editingKey(row.key);
            return true;
        }
    }
    return false;
}

void X11TextInput::handleText(const std::string& text) const {
    // Empty text, the text of a dead key or a control character, is never handed on.
    if (active_ && input_.text && !text.empty()) {
        input_.text(text);
    }
}
