/*
 * Maps SDL key events to the editing keys a text field handles and passes typed text on, each to
 * the handler set for it.
 */
#include "window/SDLTextInput.h"

#include <SDL.h>

namespace {

struct EditingKeyRow {
    SDL_Keycode keycode;
    SDLTextInput::EditingKey key;
};
// A key absent from this table is left to the caller, as handleKey then returns false.
constexpr EditingKeyRow kEditingKeys[] = {
    {SDLK_BACKSPACE, SDLTextInput::EditingKey::Backspace},
    {SDLK_LEFT, SDLTextInput::EditingKey::Left},
    {SDLK_RIGHT, SDLTextInput::EditingKey::Right},
    {SDLK_HOME, SDLTextInput::EditingKey::Home},
    {SDLK_END, SDLTextInput::EditingKey::End},
    {SDLK_UP, SDLTextInput::EditingKey::Up},
    {SDLK_DOWN, SDLTextInput::EditingKey::Down},
    {SDLK_PAGEUP, SDLTextInput::EditingKey::PageUp},
    {SDLK_PAGEDOWN, SDLTextInput::EditingKey::PageDown},
};

}  // namespace

bool SDLTextInput::handleKey(const SDL_KeyboardEvent& event) const {
    // Shift alone does not stop a key, so Shift+Left still reaches the handler; any Ctrl, Alt or
    // logo modifier does.
    if (!editingKeyHandler_ || (event.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) {
        return false;
    }
    for (const EditingKeyRow& row : kEditingKeys) {
        if (row.keycode == event.keysym.sym) {
            editingKeyHandler_(row.key);
            return true;
        }
    }
    return false;
}

void SDLTextInput::handleText(const SDL_TextInputEvent& event) const {
    // Text arriving with no handler set is dropped.
    if (textHandler_) {
        textHandler_(event.text);
    }
}
