#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "typing/Typer.h"

// The keyboard as an input method engine of the desktop's input method bus, inside the
// program's own process: it registers an engine named "glyphboard", makes it the global
// engine, and commits each key's whole text into the input context that has the focus.
// The keys of the computer's keyboard pass through it unchanged, so the person's layout
// keeps working. The placeholder context that the daemon focuses when no application
// has the focus never gets text.
//
// The bus delivers its calls through the default GLib main context, which the program's
// loop serves (GLibContextPump). The daemon calls into the engine to make it, so nothing
// here waits for the daemon's answers except leave(), once the engine is gone.
class IBusTypingEngine : public Typer {
public:
    // Tells what went wrong in a sentence of its own (a key that typed nothing, and why;
    // an engine that could not be set); each is told once.
    using Reporter = std::function<void(const std::string& problem)>;
    // Where the character (grapheme cluster) that ends at a byte offset of a UTF-8 text
    // begins: what BackSpace deletes, where the engine deletes the text itself.
    using CharacterStart = std::function<std::size_t(std::string_view text, std::size_t end)>;

    // Whether a daemon answers on the input method bus; why not in whyNot otherwise.
    static bool daemonReachable(std::string& whyNot);
    // Connects, registers the engine (with the icon at iconPath) and asks the daemon to
    // make it the global engine; none, with why in whyNot, when there is no daemon or it
    // refuses the component. When it does not switch to the engine the reporter says so.
    // The engine registers again whenever the daemon starts again. The engine it replaces
    // is the one the daemon uses, or, where that is none or this one (a panel that was
    // killed left it so), the one a panel that no longer runs recorded.
    struct Options {
        std::string iconPath;
        Reporter reporter;
        CharacterStart characterStart;
        // Where the engine it replaces is recorded for a later start (EngineRecord); none
        // when empty.
        std::string recordPath;
    };
    static std::unique_ptr<IBusTypingEngine> open(Options options, std::string& whyNot);
    // Leaves first when leave() was not called.
    ~IBusTypingEngine() override;
    IBusTypingEngine(const IBusTypingEngine&) = delete;
    IBusTypingEngine& operator=(const IBusTypingEngine&) = delete;

    // Commits the text, all at once, into the focused application's input context.
    void typeText(const std::string& text) override;
    // Deletes the character before the application's cursor: what a person sees as one
    // character (a symbol with its variation selector, say) of the text around the cursor
    // that the application tells the engine, or its selection. An application that tells
    // nothing is sent BackSpace, but one whose toolkit drops the keys an engine sends (GTK
    // 4's input method module hands them to a fallback that ignores BackSpace) has one code
    // point deleted.
    void deleteBackward() override;
    // The panel gives the keyboard's focus back to the application it borrowed it from (to
    // take a query, say): the application tells the daemon a moment later, so the keys
    // typed until then wait for its context to have the focus, a second at most, and go
    // nowhere else.
    void focusReturned() override;
    // Leaves the bus and sets the global engine that was in use before back, waiting a
    // few seconds at most for the daemon.
    void leave() override;

private:
    struct Impl;
    explicit IBusTypingEngine(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
