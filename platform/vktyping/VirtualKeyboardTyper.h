#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "typing/Typer.h"
#include "vktyping/VirtualKeyboardDevice.h"
#include "vktyping/VirtualKeymapPlan.h"
#include "vktyping/VirtualKeymapText.h"

// Types text into the focused window through a virtual keyboard of the compositor's: each
// character on a keycode of the keyboard's own keymap (VirtualKeymapPlan), with no modifier
// in effect, so that a key types the same whatever the person holds on another keyboard.
// The keymap changes only when a text needs a character that it lacks, and the keyboard gets
// its first keymap at once, so that the compositor knows it before the first key.
//
// Nothing tells how fast the application reads its keys, and a compositor drops a client
// that lets its events pile up past what its connection holds; so a long text goes
// kKeysPerTurn keys at a time, a turn each kTurnInterval on the main run loop (keys typed
// meanwhile come after it), at a pace that leaves an application busy for a second or so
// less than that behind. Where a text needs more characters than the keymap holds, the
// keys that need a keycode used a moment ago wait until it has rested.
class VirtualKeyboardTyper : public Typer {
public:
    using Keycode = VirtualKeymapPlan::Keycode;
    // Tells why a key did nothing; each reason is told once.
    using Reporter = std::function<void(const std::string& reason)>;

    // BackSpace on its own key; the characters on every keycode above it that a keymap
    // with the core protocol's limit of 255 holds.
    static constexpr Keycode kBackSpaceKeycode = 14;
    static constexpr Keycode kFirstCharacterKeycode = 15;
    static constexpr std::size_t kCharacterKeycodes =
        255 - VirtualKeymapText::kEvdevOffset - kFirstCharacterKeycode + 1;
    // Keys sent between two waits for the compositor, so that a long text never fills the
    // connection's buffers while the compositor is busy.
    static constexpr std::size_t kKeysPerWait = 64;
    // The keys of one turn, and the time between turns: 2,560 keys a second at most.
    static constexpr std::size_t kKeysPerTurn = 128;
    static constexpr std::int64_t kTurnInterval = 50'000'000;

    VirtualKeyboardTyper(std::unique_ptr<VirtualKeyboardDevice> device, Reporter reporter,
                         std::size_t characterKeycodes = kCharacterKeycodes);
    ~VirtualKeyboardTyper() override;
    VirtualKeyboardTyper(const VirtualKeyboardTyper&) = delete;
    VirtualKeyboardTyper& operator=(const VirtualKeyboardTyper&) = delete;

    // The number of character keycodes that a setting asks for (GLYPHBOARD_VIRTUAL_KEYCODES:
    // tests use few to see keymaps change): a whole number from 1 to kCharacterKeycodes;
    // none for no setting, and for anything else, with why in `error`.
    static std::optional<std::size_t> characterKeycodesFrom(const char* setting,
                                                            std::string& error);

    // Types the text, one key for each code point; a newline is Return.
    void typeText(const std::string& text) override;
    // Types BackSpace.
    void deleteBackward() override;

    // Keys that wait for a later turn.
    std::size_t pendingCount() const { return pending_.size(); }

    const VirtualKeymapPlan& plan() const { return plan_; }
    // How many keymaps were given to the keyboard so far, the first included.
    std::uint64_t keymapCount() const { return keymaps_; }

private:
    void enqueue(const std::vector<VirtualKeymapPlan::Keysym>& keysyms);
    void typeTurn();
    // Types what it can of the keysyms at `now`, and answers how many: fewer when the rest
    // waits for a keycode to rest (VirtualKeymapPlan).
    std::size_t type(const std::vector<VirtualKeymapPlan::Keysym>& keysyms, std::int64_t now);
    bool sendKeymap();
    void report(const std::string& reason);

    std::unique_ptr<VirtualKeyboardDevice> device_;
    Reporter reporter_;
    VirtualKeymapPlan plan_;
    VirtualKeymapText keymapText_;
    // Whether the keyboard has the plan's keymap: false after a keymap failed to go.
    bool keymapSent_ = false;
    std::uint64_t keymaps_ = 0;
    std::set<std::string> reported_;
    std::deque<VirtualKeymapPlan::Keysym> pending_;
    NSRunLoop::WorkID turnWork_ = 0;
    std::uint64_t runLoop_ = 0;
};
