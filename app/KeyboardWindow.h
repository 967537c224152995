#pragma once

#include <memory>

#include "program/options/ProgramOptions.h"
#include "uikit/UITextDocumentProxy.h"
#include "wayland/WaylandConnection.h"

class HostSession;
class WindowHost;

// The window that shows the keyboard, and what the person chose of it: a panel of the
// Wayland compositor, or a desktop window (a panel too when the keys go to the focused
// window) at the desktop's scale, the zoom chosen last and the place kept in the store.
class KeyboardWindow {
public:
    // The Wayland panel shows on the connection given (the typer's), or on one of its own
    // when none is. Throws std::runtime_error with the reason when no window can be opened.
    static std::unique_ptr<WindowHost> open(HostSession& session, const ProgramOptions& options,
                                            bool focused, bool waylandPanel,
                                            std::shared_ptr<WaylandConnection> compositor);
    // Keeps the window's zoom and place in the store for the next start, at the end.
    static void keepChoices(const WindowHost& host, bool focused, bool waylandPanel);
    // The appearance given, or else, where the keyboard stands for the desktop's own
    // (typing into other applications or onto the clipboard), the desktop's preference.
    static UIKeyboardAppearance appearance(const ProgramOptions& options, TypingTarget target);
};
