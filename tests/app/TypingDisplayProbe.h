#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the typing tests look at on the X display, beyond what X11TestDisplay does: the
// keymap changes every client is told of, the keymap itself, the locked and held
// modifiers, the record of lent keycodes, and windows wherever a window manager put them.
// X's types stay in the source.
class TypingDisplayProbe {
public:
    using WindowID = unsigned long;

    explicit TypingDisplayProbe(const std::string& name);
    ~TypingDisplayProbe();
    TypingDisplayProbe(const TypingDisplayProbe&) = delete;
    TypingDisplayProbe& operator=(const TypingDisplayProbe&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // How many keymap changes (requests that changed the keymap) the server announced since
    // the last call, or since the probe opened.
    int takeKeymapChanges();
    // How many notices of a changed keymap (MappingNotify of the keyboard) a client of the
    // core protocol alone got since the last call, or since the probe opened: such a
    // client reads the keymap again at each, as a window manager grabs its keys again.
    int takeCoreKeymapNotices();
    // The keymap as every client reads it through the core protocol, one line a keycode.
    std::string keymapDump() const;
    // The modifiers locked now, and those held (the base ones).
    unsigned lockedModifiers() const;
    unsigned heldModifiers() const;
    void setCapsLock(bool on);
    // The numbers of the record of lent keycodes on the root window.
    std::vector<std::uint32_t> lentRecord() const;
    // Whether a window manager says it runs.
    bool windowManagerRuns() const;
    // A viewable window, at any depth, whose name contains the text.
    std::optional<WindowID> viewableWindowNamed(const std::string& part) const;

    static constexpr unsigned kShiftMask = 1;
    static constexpr unsigned kLockMask = 2;

private:
    std::optional<WindowID> findBelow(WindowID window, const std::string& part) const;

    struct _XDisplay* display_ = nullptr;
    // A second connection that leaves the keyboard extension alone.
    struct _XDisplay* coreDisplay_ = nullptr;
    int xkbEventBase_ = 0;
};
