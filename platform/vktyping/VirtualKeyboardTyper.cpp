#include "vktyping/VirtualKeyboardTyper.h"

#include <algorithm>
#include <utility>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/TextKeysyms.h"

namespace {

constexpr const char* kConnectionLost = trNoop("the connection to the compositor was lost");

}  // namespace

VirtualKeyboardTyper::VirtualKeyboardTyper(std::unique_ptr<VirtualKeyboardDevice> device,
                                           Reporter reporter, std::size_t characterKeycodes)
    : device_(std::move(device)),
      reporter_(std::move(reporter)),
      plan_(kBackSpaceKeycode, kFirstCharacterKeycode, characterKeycodes),
      runLoop_(NSRunLoop::mainRunLoop().identifier()) {
    // A keyboard that the compositor has just been given may lose its first key while
    // applications learn of it, so it gets its keymap now rather than with the first key.
    sendKeymap();
    if (!device_->flush()) {
        report(tr(kConnectionLost));
    }
}

std::optional<std::size_t> VirtualKeyboardTyper::characterKeycodesFrom(const char* setting,
                                                                       std::string& error) {
    if (!setting) {
        return std::nullopt;
    }
    const std::string text(setting);
    std::size_t count = 0;
    const bool digits = !text.empty() && text.size() <= 3 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        count = std::stoul(text);
    }
    if (count < 1 || count > kCharacterKeycodes) {
        error = Localization::format(tr("the number of keycodes %1 is not one from 1 to %2"),
                                     {ErrorText::quoted(text), std::to_string(kCharacterKeycodes)});
        return std::nullopt;
    }
    return count;
}

VirtualKeyboardTyper::~VirtualKeyboardTyper() {
    // Work scheduled on a run loop that was replaced went with it.
    if (turnWork_ != 0 && NSRunLoop::mainRunLoop().identifier() == runLoop_) {
        NSRunLoop::mainRunLoop().cancel(turnWork_);
    }
}

void VirtualKeyboardTyper::typeText(const std::string& text) {
    enqueue(TextKeysyms::keysymsOf(text));
}

void VirtualKeyboardTyper::deleteBackward() {
    enqueue({VirtualKeymapPlan::kBackSpace});
}

void VirtualKeyboardTyper::enqueue(const std::vector<VirtualKeymapPlan::Keysym>& keysyms) {
    pending_.insert(pending_.end(), keysyms.begin(), keysyms.end());
    // While a turn is due, what comes next types after what waits.
    if (turnWork_ == 0 && !pending_.empty()) {
        typeTurn();
    }
}

void VirtualKeyboardTyper::typeTurn() {
    turnWork_ = 0;
    const auto taken = static_cast<std::ptrdiff_t>(std::min(pending_.size(), kKeysPerTurn));
    const std::vector<VirtualKeymapPlan::Keysym> turn(pending_.begin(), pending_.begin() + taken);
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    const std::int64_t now = runLoop.nowNanoseconds();
    const auto typed = static_cast<std::ptrdiff_t>(type(turn, now));
    pending_.erase(pending_.begin(), pending_.begin() + typed);
    if (!pending_.empty()) {
        // Keys that wait for a keycode to rest go as soon as one has.
        const std::int64_t at = typed < taken ? plan_.nextRemapTime(now) : now + kTurnInterval;
        turnWork_ = runLoop.scheduleAt(at, [this] { typeTurn(); });
    }
}

std::size_t VirtualKeyboardTyper::type(const std::vector<VirtualKeymapPlan::Keysym>& keysyms,
                                       std::int64_t now) {
    if (keysyms.empty()) {
        return 0;
    }
    // A keyboard whose keymap the compositor replaced would type that keymap's characters.
    if (keymapSent_ && !device_->keymapKept()) {
        keymapSent_ = false;
    }
    bool sent = true;
    std::size_t keysSinceWait = 0;
    std::size_t from = 0;
    while (from < keysyms.size()) {
        const VirtualKeymapPlan::Round round = plan_.planRound(keysyms, from, now);
        if (round.taken == 0) {
            break;
        }
        from += round.taken;
        if ((round.keymapChanged || !keymapSent_) && !sendKeymap()) {
            continue;
        }
        for (const Keycode keycode : round.keycodes) {
            if (keysSinceWait == kKeysPerWait) {
                sent = device_->flush() && sent;
                keysSinceWait = 0;
            }
            sent = device_->sendKey(keycode) && sent;
            ++keysSinceWait;
        }
    }
    if (!device_->flush() || !sent) {
        report(tr(kConnectionLost));
    }
    return from;
}

bool VirtualKeyboardTyper::sendKeymap() {
    std::string error;
    const std::optional<std::string> text = keymapText_.textOf(plan_.keymap(), error);
    if (!text) {
        keymapSent_ = false;
        report(error);
        return false;
    }
    // Whatever modifiers the last keymap left in effect, none may change the keys of this
    // one.
    if (!device_->setKeymap(*text) || !device_->clearModifiers()) {
        keymapSent_ = false;
        // A lost connection is told as such, once, whatever it stopped.
        report(device_->flush() ? tr("the virtual keyboard's keymap could not be sent")
                                : tr(kConnectionLost));
        return false;
    }
    keymapSent_ = true;
    ++keymaps_;
    return true;
}

void VirtualKeyboardTyper::report(const std::string& reason) {
    if (reported_.insert(reason).second && reporter_) {
        reporter_(reason);
    }
}
