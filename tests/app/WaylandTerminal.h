#pragma once

#include <memory>
#include <string>

#include "app/ChildProcess.h"
#include "app/HeadlessSway.h"

// A terminal on a headless compositor that writes every byte it receives to a file, as the
// application that the tests type into: in raw mode without echo, so that what the keys
// typed reaches the file unchanged (BackSpace as DEL). It runs as the compositor's user and
// encodes what it receives in UTF-8 whatever the test's locale. A native one is foot; an X11
// one is xterm on the compositor's X server, which takes its keys through that server's own
// keymap.
class WaylandTerminal {
public:
    enum class Kind { Native, X11 };

    explicit WaylandTerminal(const HeadlessSway& sway, Kind kind = Kind::Native);
    WaylandTerminal(const WaylandTerminal&) = delete;
    WaylandTerminal& operator=(const WaylandTerminal&) = delete;

    // Whether it runs and has the keyboard focus; failure() tells why not.
    bool isFocused() const;
    const std::string& failure() const { return failure_; }
    // What it received so far.
    std::string received() const;
    // Whether the focused window of the compositor is still this terminal's.
    bool keepsFocus() const;
    // The height of the terminal's window as the compositor lays it out (less when a panel
    // takes room at the output's edge); 0 when the compositor does not tell.
    int height() const;

private:
    const HeadlessSway& sway_;
    std::string receivedPath_;
    std::unique_ptr<ChildProcess> process_;
    std::string failure_;
};
