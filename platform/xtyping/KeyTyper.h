#pragma once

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
#include "xtyping/SpareKeycodePool.h"
#include "xtyping/TypingKeyboard.h"

// Types text as key events into whatever window has the keyboard focus, the same whatever
// modifiers and locks the person has on: they are taken away around the keys and put back. A
// character on the keymap goes on its own key; any other on a spare keycode of the pool, remapped
// for it. Every keymap change makes every client of the display read the keymap again (and a window
// manager grab its shortcuts again), so there are few: the characters of one text go on their
// keycodes in one change, a keycode keeps its character while typing goes on, so that the same
// character again needs none, and a new character takes the keycode used longest ago; the
// characters of one text that need new keycodes take keycodes side by side where there are such,
// since the server tells every client once of a change to a range and once a device of any other.
// When the pool has no keycode old enough to remap, the rest of the text waits on the main run
// loop, in order, until one is. After kIdleDelay without typing, and at finish(), every spare
// keycode is set back to no keysym, so that the keymap is as it was.
class KeyTyper : public Typer {
public:
    using Keysym = SpareKeycodePool::Keysym;
    // Tells why a key did nothing; each reason is told once.
    using Reporter = std::function<void(const std::string& reason)>;

    static constexpr std::int64_t kIdleDelay = 10'000'000'000;
    // How long a character beyond the Basic Multilingual Plane waits after keys of other
    // characters of the same text: some applications take such a character by another path
    // than the keys before it, which it would overtake (LibreOffice inserts it at once, and
    // the others after a turn of its event loop), so the keys before it are given the time
    // to arrive first; longer where those keys came with a keymap change, which the
    // application reads first. Only such a character waits; the keys of a text otherwise go
    // at once.
    static constexpr std::int64_t kPauseBeforeAstral = 30'000'000;
    static constexpr std::int64_t kPauseBeforeAstralAfterRemap = 150'000'000;
    // How long after the last keys a changed keymap is read again ahead of the next key: the
    // application that received them reads the new keymap then, and reading it at the same
    // time would hold that application back on a busy machine.
    static constexpr std::int64_t kReadAheadDelay = 20'000'000;

    KeyTyper(std::unique_ptr<TypingKeyboard> keyboard, Reporter reporter);
    ~KeyTyper() override;
    KeyTyper(const KeyTyper&) = delete;
    KeyTyper& operator=(const KeyTyper&) = delete;

    // Types the text, one key event for each code point; a newline is Return.
    void typeText(const std::string& text) override;
    // Types BackSpace.
    void deleteBackward() override;
    // Keysyms still waiting for a spare keycode.
    std::size_t pendingCount() const { return pending_.size(); }
    // When the last key event sent is old enough for its keycode to change: a program that
    // ends waits until then before finish(), so that the application reads the right keysym.
    std::int64_t settledTime() const { return pool_.settledTime(); }
    // Drops what waits and sets every spare keycode back to no keysym.
    void finish();
    // The program ends: once the application that got the last key has read its keysym
    // (settledTime, waited for on the main run loop's clock), finish().
    void leave() override;

    // The keyboard's notices of changes, served by the program's wait: the descriptor they
    // arrive on, whether some were read off it already, and taking them. A change they tell
    // of is read ahead of the next key, on the main run loop (kReadAheadDelay after the last
    // keys at the soonest); a key that comes first reads it itself.
    int noticeDescriptor() const override { return keyboard_->noticeDescriptor(); }
    bool hasReadNotices() const override { return keyboard_->hasReadNotices(); }
    void takeNotices() override;

    const SpareKeycodePool& pool() const { return pool_; }
    // How many keymap changes were asked of the server so far, those that set keycodes back
    // included.
    std::uint64_t keymapChangeCount() const { return keymapChanges_; }

private:
    // What one turn types: the remaps it needs, in one keymap change, and the keys, for the
    // first `taken` keysyms that wait; `pool` is the pool once they are sent.
    struct Batch {
        std::vector<TypingKeyboard::Remap> remaps;
        std::vector<TypingKeyboard::KeyStroke> strokes;
        std::size_t taken = 0;
        SpareKeycodePool pool;
        // Whether the rest waits, for a character beyond the Basic Multilingual Plane.
        bool pausedBeforeAstral = false;
    };

    using Keycode = SpareKeycodePool::Keycode;

    void enqueue(const std::vector<Keysym>& keysyms);
    std::optional<TypingKeyboard::KeyStroke> keymapStrokeFor(Keysym keysym) const;
    std::vector<Keycode> adjacentKeycodesFor(std::int64_t now) const;
    void typePending();
    Batch planBatch(std::int64_t now);
    void dropTaken(std::size_t taken);
    void scheduleTyping(std::int64_t at);
    void scheduleIdleReset();
    void scheduleReadAhead();
    void readAhead();
    void resetKeycodes();
    void report(const std::string& reason);
    bool remap(const std::vector<TypingKeyboard::Remap>& remaps);

    std::unique_ptr<TypingKeyboard> keyboard_;
    Reporter reporter_;
    SpareKeycodePool pool_;
    std::deque<Keysym> pending_;
    std::set<std::string> reported_;
    std::uint64_t keymapChanges_ = 0;
    std::int64_t lastTyped_ = 0;
    // Declared last, so that they go first: their work calls this typer.
    ScheduledWork typingWork_;
    ScheduledWork idleWork_;
    ScheduledWork readAheadWork_;
};
