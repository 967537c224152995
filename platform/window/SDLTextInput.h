#pragma once

#include <functional>
#include <string>

#include "window/TextEditingKey.h"

struct SDL_KeyboardEvent;
struct SDL_TextInputEvent;

// The computer's keyboard as a text field takes it: the text it types (after the input
// method) and the keys that edit, which repeat while held.
class SDLTextInput {
public:
    using EditingKey = TextEditingKey;
    using TextHandler = std::function<void(const std::string& text)>;
    using EditingKeyHandler = std::function<void(EditingKey key)>;

    void setTextHandler(TextHandler handler) { textHandler_ = std::move(handler); }
    void setEditingKeyHandler(EditingKeyHandler handler) {
        editingKeyHandler_ = std::move(handler);
    }

    // Tells the handler of an editing key pressed without Ctrl, Alt or the logo key; false
    // for any other key, or when no handler is set.
    bool handleKey(const SDL_KeyboardEvent& event) const;
    void handleText(const SDL_TextInputEvent& event) const;

private:
    TextHandler textHandler_;
    EditingKeyHandler editingKeyHandler_;
};
