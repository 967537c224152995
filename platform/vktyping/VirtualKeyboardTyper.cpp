#include "vktyping/VirtualKeyboardTyper.h"

#include <utility>

#include "foundation/ErrorText.h"

#include "vktyping/TextKeysyms.h"

namespace {

constexpr const char* kConnectionLost = "the connection to the compositor was lost";

}  // namespace

VirtualKeyboardTyper::VirtualKeyboardTyper(std::unique_ptr<VirtualKeyboardDevice> device,
                                           Reporter reporter, std::size_t characterKeycodes)
    : device_(std::move(device)),
      reporter_(std::move(reporter)),
      plan_(kBackSpaceKeycode, kFirstCharacterKeycode, characterKeycodes) {
    // A keyboard that the compositor has just been given may lose its first key while
    // applications learn of it, so it gets its keymap now rather than with the first key.
    sendKeymap();
    if (!device_->flush()) {
        report(kConnectionLost);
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
        error = "the number of keycodes " + ErrorText::quoted(text) + " is not one from 1 to " +
                std::to_string(kCharacterKeycodes);
        return std::nullopt;
    }
    return count;
}

void VirtualKeyboardTyper::typeText(const std::string& text) {
    type(TextKeysyms::keysymsOf(text));
}

void VirtualKeyboardTyper::deleteBackward() {
    type({VirtualKeymapPlan::kBackSpace});
}

void VirtualKeyboardTyper::type(const std::vector<VirtualKeymapPlan::Keysym>& keysyms) {
    if (keysyms.empty()) {
        return;
    }
    // A keyboard whose keymap the compositor replaced would type that keymap's characters.
    if (keymapSent_ && !device_->keymapKept()) {
        keymapSent_ = false;
    }
    bool sent = true;
    std::size_t keysSinceWait = 0;
    for (std::size_t from = 0; from < keysyms.size();) {
        const VirtualKeymapPlan::Round round = plan_.planRound(keysyms, from);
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
        report(kConnectionLost);
    }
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
        report(device_->flush() ? "the virtual keyboard's keymap could not be sent"
                                : kConnectionLost);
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
