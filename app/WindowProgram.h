#pragma once

#include <memory>
#include <optional>

#include "FocusedTyping.h"
#include "SignalsCloseWindow.h"
#include "StartPicture.h"
#include "WindowAccessibility.h"
#include "program/options/ProgramOptions.h"
#include "program/search/PanelSearchFocus.h"
#include "program/typing/TyperTextProxy.h"
#include "program/typing/TypingTiming.h"

class HostSession;
class InstanceSocket;
class SymbolSearchFinder;
class WindowHost;

// The program in a window or a panel, as one object. Its parts are members declared in the
// order they live: each is made from those before it and goes before them. The constructor
// makes and wires them in the order of a start, each step a function of its own; run() is
// the window's loop and the end, in its order. A start that cannot go on has said why on
// stderr and answers kCannotStart.
class WindowProgram {
public:
    static constexpr int kCannotStart = 1;

    // Opens the store, the typer, the keyboard and the window, and runs them until the
    // window closes; answers the exit status. The instance socket, when given, outlives
    // the program and answers later starts while it runs.
    static int run(const ProgramOptions& options, InstanceSocket* instance);

    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

private:
    // What a step that cannot go on throws, once it has told why.
    struct CannotStart {};

    WindowProgram(const ProgramOptions& options, InstanceSocket* instance);

    // The steps of the start, in their order.
    static TypingTarget chooseTarget(const ProgramOptions& options, FocusedTyping& typing,
                                     std::optional<TypingMethod>& method);
    std::shared_ptr<HostSession> makeSession();
    std::shared_ptr<SymbolSearchFinder> giveSearch();
    std::unique_ptr<WindowHost> openWindow();
    std::unique_ptr<StartPicture> showStartPicture();
    void tellConnectionLoss();
    void lendFocusToSearch();
    void typeStraightToTyper();
    void startKeyboard();
    void serveWaits();
    void addShortcuts();
    // The window's input, one handler for each kind, the keys' among them.
    void takeInput();
    // The window's loop, then the end: the keyboard leaves the bus and the desktop, the
    // choices are kept, the clipboard handed over, the store saved, and the typer leaves.
    int loop();
    void handOverClipboard();

    bool focused() const { return target_ == TypingTarget::Focused; }
    bool waylandPanel() const { return focused() && typing_.throughCompositor(); }

    const ProgramOptions& options_;
    InstanceSocket* const instance_;
    // With GLYPHBOARD_TIMING=1, how long each click took to type, on stderr.
    TypingTiming timing_;
    FocusedTyping typing_;
    std::optional<TypingMethod> method_;
    TypingTarget target_;
    // Asked of the desktop once (a call on the session bus): the session and the kept
    // picture's key both need it.
    UIKeyboardAppearance appearance_;
    // Only while the keys go to another application; they outlive the session, whose
    // keyboard keeps a pointer to the proxy.
    std::optional<PanelSearchFocus> searchFocus_;
    std::optional<TyperTextProxy> focusedProxy_;
    std::shared_ptr<HostSession> session_;
    std::shared_ptr<SymbolSearchFinder> finder_;
    // Where the picture of the last start will show, reading the fonts waits until it does.
    bool pictureLikely_;
    std::unique_ptr<WindowHost> host_;
    // None where kept pictures are turned off.
    std::unique_ptr<StartPicture> startPicture_;
    SignalsCloseWindow signalsCloseWindow_;
    // Made once the keyboard has started.
    std::optional<WindowAccessibility> accessibility_;
};
