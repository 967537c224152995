#pragma once

#include <cstdint>
#include <string>

#include "window/TextEditingKey.h"
#include "window/WindowInput.h"

// The computer's keyboard as a text field takes it: the text it types (after composing)
// and the keys that edit, which repeat while held. It takes them only while active: a
// panel's only while it holds a borrowed focus. They go to the handlers of the host's
// input, which outlives this.
class X11TextInput {
public:
    using EditingKey = TextEditingKey;

    explicit X11TextInput(const WindowInput& input) : input_(input) {}
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    // Tells the handler of an editing key (a first-level keysym) pressed without Ctrl, Alt
    // or the logo key; false for any other key, or when no handler is set.
    bool handleKey(std::uint32_t keysym, std::uint16_t modifiers) const;
    void handleText(const std::string& text) const;

private:
    const WindowInput& input_;
    bool active_ = true;
};
