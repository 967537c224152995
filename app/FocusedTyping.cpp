#include "FocusedTyping.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "ibustyping/EngineRecord.h"
#include "ibustyping/IBusTypingEngine.h"
#include "render/GraphemeClusters.h"
#include "vktyping/VirtualKeyboardTyper.h"
#include "vktyping/WaylandVirtualKeyboard.h"
#include "window/WaylandDisplayProbe.h"
#include "xtyping/KeyTyper.h"
#include "xtyping/XTestTypingKeyboard.h"

namespace {

// Why the keys go to the window's own field instead.
void tellTypingIntoField(const std::string& whyNot) {
    std::cerr << "glyphboard: "
              << Localization::format(tr("typing into the field, not the focused window: %1"),
                                      {whyNot})
              << "\n";
}

// The typer of the focused target, or none with the reason on stderr when keys cannot go
// to the focused window; the window then shows the field instead.
std::unique_ptr<KeyTyper> openFocusedTyper() {
    std::string whyNot;
    auto keyboard = XTestTypingKeyboard::open(whyNot);
    if (!keyboard) {
        tellTypingIntoField(whyNot);
        return nullptr;
    }
    return std::make_unique<KeyTyper>(std::move(keyboard), [](const std::string& reason) {
        std::cerr << "glyphboard: " << Localization::format(tr("a key typed nothing: %1"), {reason})
                  << "\n";
    });
}

// Why a typing method cannot type here; none when it may. Opening the X server's keyboard
// is its own test, and tells why itself. The compositor's connection is kept where the
// virtual keyboard may type.
std::optional<std::string> typingMethodProblem(TypingMethod method,
                                               std::shared_ptr<WaylandConnection>& compositor) {
    switch (method) {
        case TypingMethod::XTest:
            return std::nullopt;
        case TypingMethod::IBus: {
            std::string whyNot;
            if (IBusTypingEngine::daemonReachable(whyNot)) {
                return std::nullopt;
            }
            return whyNot;
        }
        case TypingMethod::VirtualKeyboard: {
            WaylandDisplayProbe::Found found = WaylandDisplayProbe::probe();
            compositor = std::move(found.connection);
            return found.problem;
        }
    }
    return std::nullopt;
}

// The keyboard as the desktop's input method engine, or none with the reason on stderr: the
// panel shows already, and without the engine it types nothing.
std::unique_ptr<IBusTypingEngine> openInputMethodTyper() {
    std::string whyNot;
    const std::string icon =
        NSBundle::mainBundle().pathForResourceOfType("GlyphboardIcon", "svg").value_or("");
    auto engine = IBusTypingEngine::open(
        {icon, [](const std::string& problem) { std::cerr << "glyphboard: " << problem << "\n"; },
         &GraphemeClusters::previousBoundary, EngineRecord::defaultPath()},
        whyNot);
    if (!engine) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot type through the input method daemon: %1"),
                                          {whyNot})
                  << "\n";
    }
    return engine;
}

// The typer of the compositor's virtual keyboard on the probe's connection, made now so that
// the compositor knows the keyboard before the first key; or none with the reason on stderr.
std::unique_ptr<VirtualKeyboardTyper> openVirtualKeyboardTyper(
    std::shared_ptr<WaylandConnection> compositor) {
    std::string whyNot;
    auto keyboard = compositor ? WaylandVirtualKeyboard::open(std::move(compositor), whyNot)
                               : WaylandVirtualKeyboard::open(whyNot);
    if (!keyboard) {
        tellTypingIntoField(whyNot);
        return nullptr;
    }
    std::string error;
    const std::optional<std::size_t> keycodes = VirtualKeyboardTyper::characterKeycodesFrom(
        std::getenv("GLYPHBOARD_VIRTUAL_KEYCODES"), error);
    if (!error.empty()) {
        std::cerr << "glyphboard: GLYPHBOARD_VIRTUAL_KEYCODES: " << error << "\n";
    }
    return std::make_unique<VirtualKeyboardTyper>(
        std::move(keyboard),
        [](const std::string& reason) {
            std::cerr << "glyphboard: "
                      << Localization::format(tr("a key typed nothing: %1"), {reason}) << "\n";
        },
        keycodes.value_or(VirtualKeyboardTyper::kCharacterKeycodes));
}

}  // namespace

std::optional<TypingMethod> FocusedTyping::choose(std::optional<TypingMethod> asked) {
    const SessionKind session = TypingMethodChoice::sessionKind(
        std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    const TypingMethodChoice::Result choice = TypingMethodChoice::choose(
        asked, session,
        [this](TypingMethod method) { return typingMethodProblem(method, compositor_); });
    for (const std::string& note : choice.notes) {
        std::cerr << "glyphboard: " << note << "\n";
    }
    if (choice.method != TypingMethod::VirtualKeyboard) {
        compositor_.reset();
    }
    return choice.method;
}

std::optional<std::string> FocusedTyping::panelProblem(TypingMethod method) {
    const char* display = std::getenv("DISPLAY");
    if (method == TypingMethod::VirtualKeyboard || (display && *display)) {
        return std::nullopt;
    }
    return tr(
        "only an X11 window can be a panel that leaves the focus where it is, and there "
        "is no X display ($DISPLAY is not set)");
}

bool FocusedTyping::open(TypingMethod method) {
    switch (method) {
        case TypingMethod::XTest:
            typer_ = openFocusedTyper();
            break;
        case TypingMethod::IBus:
            pump_.emplace();
            typer_ = openInputMethodTyper();
            break;
        case TypingMethod::VirtualKeyboard:
            typer_ = openVirtualKeyboardTyper(compositor_);
            break;
    }
    method_ = typer_ ? std::optional(method) : std::nullopt;
    // The connection stays only for the virtual keyboard that types on it and its panel.
    if (!throughCompositor()) {
        compositor_.reset();
    }
    return typer_ != nullptr;
}

WaitSourceServer::Source FocusedTyping::waitSource() {
    Typer* typer = typer_.get();
    if (!typer || typer->noticeDescriptor() < 0) {
        return {};
    }
    return {[typer](std::vector<pollfd>& descriptors) {
                if (typer->noticeDescriptor() >= 0) {
                    descriptors.push_back({typer->noticeDescriptor(), POLLIN, 0});
                }
                return typer->hasReadNotices() ? 0 : -1;
            },
            [typer](const std::vector<pollfd>& descriptors) {
                const bool ready =
                    std::any_of(descriptors.begin(), descriptors.end(),
                                [](const pollfd& polled) { return polled.revents != 0; });
                if (ready || typer->hasReadNotices()) {
                    typer->takeNotices();
                }
            }};
}

void FocusedTyping::leave() {
    if (typer_) {
        typer_->leave();
    }
}
