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

    // Opens the method asked for, or the session's; none, with why on stderr, leaves the
    // window to type into its field.
    void open(std::optional<TypingMethod> asked);
    bool isOpen() const { return keys || inputMethod || virtualKeys; }
    // What the window's frame loop serves for the typer: the X server's notices of keymap
    // and keyboard state changes, read ahead of the next key; none for the other methods.
    WaitSourceServer::Source waitSource();
    void typeText(const std::string& text);
    void deleteBackward();
    // The program ends: the spare keycodes are given back once the application that got the
    // last key has read it, and the person's own input method engine comes back.
    void finish();
};
