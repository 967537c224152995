#include "xtyping/KeyTyper.h"

#include <chrono>
#include <thread>

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/Localization.h"
#include "foundation/TextKeysyms.h"

KeyTyper::KeyTyper(std::unique_ptr<TypingKeyboard> keyboard, Reporter reporter)
    : keyboard_(std::move(keyboard)), reporter_(std::move(reporter)) {
    // The first key needs the keymap as much as any: it is read at the run loop's first
    // turn rather than now, so that it does not hold the program's start back.
    readAheadWork_ = NSRunLoop::mainRunLoop().scheduleOwnedAfter(0, [this] { readAhead(); });
}

KeyTyper::~KeyTyper() {
    finish();
}

void KeyTyper::typeText(const std::string& text) {
    enqueue(TextKeysyms::keysymsOf(text));
}

void KeyTyper::deleteBackward() {
    enqueue({TextKeysyms::kBackSpace});
}

void KeyTyper::enqueue(const std::vector<Keysym>& keysyms) {
    pending_.insert(pending_.end(), keysyms.begin(), keysyms.end());
    // While a wait for a spare keycode is on, what comes next types after what waits.
    if (!typingWork_.isScheduled() && !pending_.empty()) {
        typePending();
    }
}

// The key of the keymap's own that types the keysym; a spare keycode is ours to change and
// never counts as one.
std::optional<TypingKeyboard::KeyStroke> KeyTyper::keymapStrokeFor(Keysym keysym) const {
    std::optional<TypingKeyboard::KeyStroke> stroke = keyboard_->strokeFor(keysym);
    if (stroke && pool_.contains(stroke->keycode)) {
        stroke.reset();
    }
    return stroke;
}

// Keycodes side by side for the characters of what waits that are neither on the keymap nor
// lent yet, so that they go in one change that every client hears of once; empty when one
// character at most needs one, or no such keycodes are free.
std::vector<KeyTyper::Keycode> KeyTyper::adjacentKeycodesFor(std::int64_t now) const {
    std::set<Keysym> lacking;
    std::set<Keysym> lent;
    for (const Keysym keysym : pending_) {
        if (keymapStrokeFor(keysym)) {
            continue;
        }
        (pool_.keycodeCarrying(keysym) ? lent : lacking).insert(keysym);
        if (lacking.size() > pool_.size()) {
            return {};
        }
    }
    return pool_.adjacentToRemap(now, lacking.size(), lent);
}

namespace {

// The keysym of a character beyond the Basic Multilingual Plane (a Unicode keysym).
bool isAstral(KeyTyper::Keysym keysym) {
    return keysym >= 0x1010000 && keysym <= 0x110FFFF;
}

}  // namespace

// The keysyms that wait are planned in order: each gets its key, and those missing from the
// keymap a spare keycode, lent in the batch's one change. Where a character beyond the Basic
// Multilingual Plane follows others, the batch's keys end before it; the rest still get
// their keycodes in this change, so that after the pause they need none.
KeyTyper::Batch KeyTyper::planBatch(std::int64_t now) {
    Batch batch{{}, {}, 0, pool_};
    SpareKeycodePool& pool = batch.pool;
    const std::vector<Keycode> adjacent = adjacentKeycodesFor(now);
    std::size_t nextAdjacent = 0;
    bool otherKeys = false;
    for (std::size_t index = 0; index < pending_.size(); ++index) {
        const Keysym keysym = pending_[index];
        if (isAstral(keysym) && otherKeys) {
            batch.pausedBeforeAstral = true;
        }
        otherKeys = otherKeys || !isAstral(keysym);
        std::optional<TypingKeyboard::KeyStroke> stroke = keymapStrokeFor(keysym);
        if (!stroke) {
            if (const auto carrying = pool.keycodeCarrying(keysym)) {
                stroke = TypingKeyboard::KeyStroke{*carrying, false};
            } else if (nextAdjacent < adjacent.size()) {
                const Keycode keycode = adjacent[nextAdjacent++];
                batch.remaps.emplace_back(keycode, keysym);
                pool.didRemap(keycode, keysym);
                stroke = TypingKeyboard::KeyStroke{keycode, false};
            } else if (pool.empty()) {
                report(
                    tr("the keyboard has no spare keycode, so characters missing from the "
                       "keymap cannot be typed"));
                if (!batch.pausedBeforeAstral) {
                    batch.taken = index + 1;
                }
                continue;
            } else if (const auto free = pool.keycodeToRemap(now)) {
                batch.remaps.emplace_back(*free, keysym);
                pool.didRemap(*free, keysym);
                stroke = TypingKeyboard::KeyStroke{*free, false};
            } else {
                break;
            }
        }
        // A keycode lent for a key after the pause counts as used now, so that no other
        // character takes it meanwhile.
        pool.didSendKey(stroke->keycode, now);
        if (!batch.pausedBeforeAstral) {
            batch.strokes.push_back(*stroke);
            batch.taken = index + 1;
        }
    }
    return batch;
}

void KeyTyper::takeNotices() {
    if (keyboard_->takeNotices()) {
        scheduleReadAhead();
    }
}

void KeyTyper::scheduleReadAhead() {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    const std::int64_t at = std::max(runLoop.nowNanoseconds(), lastTyped_ + kReadAheadDelay);
    readAheadWork_ = runLoop.scheduleOwnedAt(at, [this] { readAhead(); });
}

void KeyTyper::readAhead() {
    if (keyboard_->keymapChanged()) {
        pool_.setKeymap(keyboard_->uniformKeycodes());
    }
    keyboard_->readAhead();
}

void KeyTyper::typePending() {
    // Where the notices of a change came too late to be read ahead, the keys wait for it.
    if (keyboard_->keymapChanged()) {
        pool_.setKeymap(keyboard_->uniformKeycodes());
    }
    const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
    lastTyped_ = now;
    bool sent = true;
    std::optional<std::int64_t> pause;
    // A second plan is needed only when a modifier stays in effect that the first did not
    // reckon with; then every character goes on a spare keycode.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Batch batch = planBatch(now);
        if (batch.pausedBeforeAstral) {
            pause = batch.remaps.empty() ? kPauseBeforeAstral : kPauseBeforeAstralAfterRemap;
        }
        // The keymap changes before the modifiers are cleared: an application that reads the
        // modifiers anew with a new keymap learns of the clearing after that, before the keys.
        if (!batch.remaps.empty()) {
            if (!remap(batch.remaps)) {
                report("the X server refused to remap a spare keycode");
                batch.strokes.clear();
            } else {
                for (const auto& [keycode, keysym] : batch.remaps) {
                    pool_.didRemap(keycode, keysym);
                }
            }
        }
        if (batch.strokes.empty()) {
            dropTaken(batch.taken);
            break;
        }
        if (!keyboard_->clearModifiers() && attempt == 0) {
            keyboard_->restoreModifiers();
            continue;
        }
        for (const TypingKeyboard::KeyStroke& stroke : batch.strokes) {
            sent = keyboard_->sendKey(stroke) && sent;
        }
        keyboard_->restoreModifiers();
        pool_ = std::move(batch.pool);
        dropTaken(batch.taken);
        break;
    }
    if (!keyboard_->flush() || !sent) {
        report("the X server refused a key event (XTEST)");
    }
    if (!pending_.empty()) {
        if (pause) {
            scheduleTyping(now + *pause);
        } else if (const auto next = pool_.nextRemapTime()) {
            scheduleTyping(*next);
        }
    }
    scheduleIdleReset();
}

void KeyTyper::dropTaken(std::size_t taken) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void KeyTyper::scheduleTyping(std::int64_t at) {
    typingWork_ = NSRunLoop::mainRunLoop().scheduleOwnedAt(at, [this] { typePending(); });
}

void KeyTyper::scheduleIdleReset() {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    idleWork_ = runLoop.scheduleOwnedAt(runLoop.nowNanoseconds() + kIdleDelay, [this] {
        if (pending_.empty()) {
            resetKeycodes();
        }
    });
}

void KeyTyper::resetKeycodes() {
    if (keyboard_->keymapChanged()) {
        pool_.setKeymap(keyboard_->uniformKeycodes());
    }
    std::vector<TypingKeyboard::Remap> remaps;
    for (const auto keycode : pool_.carryingKeycodes()) {
        remaps.emplace_back(keycode, SpareKeycodePool::kNoSymbol);
    }
    if (remaps.empty()) {
        return;
    }
    if (!remap(remaps)) {
        report("the X server refused to remap a spare keycode");
        return;
    }
    for (const auto& [keycode, keysym] : remaps) {
        pool_.didRemap(keycode, keysym);
    }
    keyboard_->flush();
}

void KeyTyper::finish() {
    typingWork_.cancel();
    idleWork_.cancel();
    readAheadWork_.cancel();
    pending_.clear();
    resetKeycodes();
}

void KeyTyper::leave() {
    const std::int64_t settled = settledTime();
    const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
    if (settled > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(settled - now));
    }
    finish();
}

bool KeyTyper::remap(const std::vector<TypingKeyboard::Remap>& remaps) {
    ++keymapChanges_;
    return keyboard_->remap(remaps);
}

void KeyTyper::report(const std::string& reason) {
    if (reported_.insert(reason).second && reporter_) {
        reporter_(reason);
    }
}
