#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ibustyping/GLibContextPump.h"
#include "ibustyping/IBusTypingEngine.h"
#include "program/TypingMethodChoice.h"
#include "vktyping/VirtualKeyboardTyper.h"
#include "window/WaitSourceServer.h"
#include "xtyping/KeyTyper.h"

// The focused target's typer, whichever way it reaches the application: key events through
// the X server, the desktop's input method engine, or the compositor's virtual keyboard.
struct FocusedTyping {
    std::unique_ptr<KeyTyper> keys;
    std::unique_ptr<IBusTypingEngine> inputMethod;
    std::unique_ptr<VirtualKeyboardTyper> virtualKeys;
    // The GLib main context that the input method bus delivers through, served by the
    // window's frame loop.
    std::optional<GLibContextPump> pump;

    // The method asked for, or the session's; none, with why on stderr, leaves the window
    // to type into its field.
    static std::optional<TypingMethod> choose(std::optional<TypingMethod> asked);
    // Why the panel that types by the method cannot be shown: the input method engine and
    // key events types from a panel that refuses the focus, which only an X11 window can;
    // none when it can be shown.
    static std::optional<std::string> panelProblem(TypingMethod method);
    // Opens the typer of the method; false, with why on stderr, when it cannot type. The
    // input method engine becomes the desktop's at once, so it is opened only once the
    // panel is shown.
    bool open(TypingMethod method);
    bool isOpen() const { return keys || inputMethod || virtualKeys; }
    // What the window's frame loop serves for the typer: the X server's notices of keymap
    // and keyboard state changes, read ahead of the next key; none for the other methods.
    WaitSourceServer::Source waitSource();
    // The panel gave the keyboard's focus back to the application it borrowed it from.
    void focusReturned();
    void typeText(const std::string& text);
    void deleteBackward();
    // The program ends: the spare keycodes are given back once the application that got the
    // last key has read it, and the person's own input method engine comes back.
    void finish();
};
