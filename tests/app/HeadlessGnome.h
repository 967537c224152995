#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/LineClient.h"

// A headless GNOME Shell of the test's own (tests/app/gnome/gnome_session.py): its own
// system and session buses, pipewire, one virtual monitor, Xwayland and the IBus daemon that
// the shell starts, and a pointer and keyboard that act through the compositor's own input
// path (its remote desktop interface), as a person's do. Tests that need GNOME start one and
// skip, with the reason, when none can be started (GNOME Shell missing, say).
class HeadlessGnome {
public:
    struct Rectangle {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    HeadlessGnome();
    // Ends the session and every process started with its environment.
    ~HeadlessGnome();
    HeadlessGnome(const HeadlessGnome&) = delete;
    HeadlessGnome& operator=(const HeadlessGnome&) = delete;

    bool isRunning() const { return session_ && failure_.empty(); }
    // Why the session could not be started; empty while it runs.
    const std::string& failure() const { return failure_; }
    // The variables that make a client of this session: its buses, displays (X and
    // Wayland), IBus daemon, runtime and home folders. Meant for ChildProcess.
    std::map<std::string, std::string> clientEnvironment() const { return environment_; }
    // A folder for the test's files, removed with the session.
    std::string folder() const { return folder_ + "/test"; }

    // The pointer: moves and clicks there, in the monitor's pixels. An X11 window is clicked
    // once the X server sees the pointer over it. False when the compositor refused.
    bool click(int x, int y);
    bool clickX11Window(int x, int y);
    bool moveTo(int x, int y);
    bool press();
    bool release();
    // The keyboard: presses and releases the key of that evdev code.
    bool key(int code);
    // The title of the window that has the keyboard focus; empty for none, none when the
    // shell does not answer.
    std::optional<std::string> focusedWindow();
    // Where the window of that title shows its content (inside its frame); none when there
    // is no such window.
    std::optional<Rectangle> windowArea(const std::string& title);
    // The end of the shell's standard error, for a failure message.
    std::string shellLog() const;

private:
    std::optional<std::string> ask(const std::string& command);
    bool done(const std::string& command);

    std::string folder_;
    std::unique_ptr<LineClient> session_;
    std::map<std::string, std::string> environment_;
    std::string failure_;
};
