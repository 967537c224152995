#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ibustyping/GLibContextPump.h"
#include "program/typing/TypingMethodChoice.h"
#include "typing/Typer.h"
#include "wayland/WaylandConnection.h"
#include "window/WaitSourceServer.h"

// The focused target's typer, chosen once: key events through the X server, the desktop's
// input method engine, or the compositor's virtual keyboard. Every key goes to it alone.
class FocusedTyping {
public:
    // The method asked for, or the session's; none, with why on stderr, leaves the window
    // to type into its field. Where the compositor was found to offer the virtual keyboard,
    // its connection is kept for the typer and the panel.
    std::optional<TypingMethod> choose(std::optional<TypingMethod> asked);
    // Why the panel that types by the method cannot be shown: the input method engine and
    // key events types from a panel that refuses the focus, which only an X11 window can;
    // none when it can be shown.
    static std::optional<std::string> panelProblem(TypingMethod method);

    // Opens the typer of the method; false, with why on stderr, when it cannot type. The
    // input method engine becomes the desktop's at once, so it is opened only once the
    // panel is shown.
    bool open(TypingMethod method);
    // The typer, once open.
    Typer* typer() const { return typer_.get(); }
    // Whether the keys go through the compositor's virtual keyboard, which types only for a
    // panel of the compositor's own.
    bool throughCompositor() const { return typer_ && method_ == TypingMethod::VirtualKeyboard; }
    // The connection to the compositor that the virtual keyboard types on, for its panel;
    // none for the other methods.
    const std::shared_ptr<WaylandConnection>& compositor() const { return compositor_; }
    // The GLib main context that the input method bus delivers through, served by the
    // window's frame loop; none for the other methods.
    GLibContextPump* pump() { return pump_ ? &*pump_ : nullptr; }
    // What the window's frame loop serves for the typer: its notices (the X server's of
    // keymap and keyboard state changes), read ahead of the next key; none without.
    WaitSourceServer::Source waitSource();
    // The program ends: the typer puts back what it changed on the desktop.
    void leave();

private:
    std::optional<TypingMethod> method_;
    // The probe's connection, which the virtual keyboard and the panel share: one a start.
    std::shared_ptr<WaylandConnection> compositor_;
    std::optional<GLibContextPump> pump_;
    // Declared after the pump, which the input method engine needs while it goes.
    std::unique_ptr<Typer> typer_;
};
