#include "xtyping/KeyTyper.h"

#include <utility>
#include <vector>

#include "xtyping/KeysymText.h"

KeyTyper::KeyTyper(std::unique_ptr<TypingKeyboard> keyboard, Reporter reporter)
    : keyboard_(std::move(keyboard)),
      reporter_(std::move(reporter)),
      runLoop_(NSRunLoop::mainRunLoop().identifier()) {}

KeyTyper::~KeyTyper() {
    finish();
}

void KeyTyper::typeText(const std::string& text) {
    enqueue(KeysymText::keysymsOf(text));
}

void KeyTyper::deleteBackward() {
    enqueue({KeysymText::kBackSpace});
}

void KeyTyper::enqueue(const std::vector<Keysym>& keysyms) {
    pending_.insert(pending_.end(), keysyms.begin(), keysyms.end());
    // While a wait for a spare keycode is on, what comes next types after what waits.
    if (typingWork_ == 0 && !pending_.empty()) {
        typePending();
    }
}

void KeyTyper::typePending() {
    typingWork_ = 0;
    if (keyboard_->keymapChanged()) {
        pool_.setKeymap(keyboard_->uniformKeycodes());
    }
    const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
    const SpareKeycodePool before = pool_;
    std::vector<TypingKeyboard::Remap> remaps;
    std::vector<TypingKeyboard::KeyStroke> strokes;
    std::size_t taken = 0;
    for (; taken < pending_.size(); ++taken) {
        const Keysym keysym = pending_[taken];
        std::optional<TypingKeyboard::KeyStroke> stroke = keyboard_->strokeFor(keysym);
        // A spare keycode is ours to change; it never counts as the keymap's own key.
        if (stroke && pool_.contains(stroke->keycode)) {
            stroke.reset();
        }
        if (!stroke) {
            if (const auto carrying = pool_.keycodeCarrying(keysym)) {
                stroke = TypingKeyboard::KeyStroke{*carrying, false};
            } else if (pool_.empty()) {
                report(
                    "the keyboard has no spare keycode, so characters missing from the "
                    "keymap cannot be typed");
                continue;
            } else if (const auto free = pool_.keycodeToRemap(now)) {
                remaps.emplace_back(*free, keysym);
                pool_.didRemap(*free, keysym);
                stroke = TypingKeyboard::KeyStroke{*free, false};
            } else {
                break;
            }
        }
        pool_.didSendKey(stroke->keycode, now);
        strokes.push_back(*stroke);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    // Every remap of the batch goes first, in as few requests as the keycodes allow, then
    // the keys, so that each press and its release are sent back to back.
    if (!remaps.empty() && !keyboard_->remap(remaps)) {
        report("the X server refused to remap a spare keycode");
        pool_ = before;
        strokes.clear();
    }
    bool sent = true;
    for (const TypingKeyboard::KeyStroke& stroke : strokes) {
        sent = keyboard_->sendKey(stroke) && sent;
    }
    if (!keyboard_->flush() || !sent) {
        report("the X server refused a key event (XTEST)");
    }
    if (!pending_.empty()) {
        if (const auto next = pool_.nextRemapTime()) {
            scheduleTyping(*next);
        }
    }
    scheduleIdleReset();
}

void KeyTyper::scheduleTyping(std::int64_t at) {
    typingWork_ = NSRunLoop::mainRunLoop().scheduleAt(at, [this] { typePending(); });
}

void KeyTyper::scheduleIdleReset() {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    if (idleWork_ != 0) {
        runLoop.cancel(idleWork_);
    }
    idleWork_ = runLoop.scheduleAt(runLoop.nowNanoseconds() + kIdleDelay, [this] {
        idleWork_ = 0;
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
    if (!keyboard_->remap(remaps)) {
        report("the X server refused to remap a spare keycode");
        return;
    }
    for (const auto& [keycode, keysym] : remaps) {
        pool_.didRemap(keycode, keysym);
    }
    keyboard_->flush();
}

void KeyTyper::finish() {
    // Work scheduled on a run loop that was replaced went with it.
    if (NSRunLoop::mainRunLoop().identifier() == runLoop_) {
        NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
        runLoop.cancel(typingWork_);
        runLoop.cancel(idleWork_);
    }
    typingWork_ = 0;
    idleWork_ = 0;
    pending_.clear();
    resetKeycodes();
}

void KeyTyper::report(const std::string& reason) {
    if (reported_.insert(reason).second && reporter_) {
        reporter_(reason);
    }
}
