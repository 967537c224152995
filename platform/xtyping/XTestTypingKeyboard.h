#pragma once

#include <memory>
#include <string>

#include "xtyping/TypingKeyboard.h"

// The X server's keyboard, typed on through the XTEST extension on a connection of its
// own: the keymap read with XKB in the active group, spare keycodes remapped with one XKB
// keymap change at a time, and key events sent as if from the keyboard, so that they go to
// the window that has the focus.
class XTestTypingKeyboard : public TypingKeyboard {
public:
    // Connects to the display in $DISPLAY; none, with why in whyNot ("no X display", "the
    // X server has no XTEST"), when keys cannot be typed there.
    static std::unique_ptr<XTestTypingKeyboard> open(std::string& whyNot);
    ~XTestTypingKeyboard() override;
    XTestTypingKeyboard(const XTestTypingKeyboard&) = delete;
    XTestTypingKeyboard& operator=(const XTestTypingKeyboard&) = delete;

    bool keymapChanged() override;
    int noticeDescriptor() const override;
    bool hasReadNotices() const override;
    bool takeNotices() override;
    void readAhead() override;
    std::vector<Remap> uniformKeycodes() override;
    std::optional<KeyStroke> strokeFor(Keysym keysym) override;
    bool remap(const std::vector<Remap>& remaps) override;
    bool clearModifiers() override;
    void restoreModifiers() override;
    bool sendKey(const KeyStroke& stroke) override;
    bool flush() override;

private:
    struct Impl;
    explicit XTestTypingKeyboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
