#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/LineClient.h"

// A headless desktop of the test's own: GNOME Shell (tests/app/sessions/gnome_session.py:
// its own system and session buses, pipewire, the IBus daemon the shell starts) or KWin
// (kwin_session.py: its own session bus and IBus daemon), each with one virtual screen and
// Xwayland, and a pointer and keyboard that act through the compositor's own input path
// (GNOME's remote desktop interface, KWin's input for trusted programs), as a person's do.
// Tests that need such a desktop start one and skip, with the reason, when none can be
// started (its compositor missing, say).
class HeadlessDesktop {
public:
    struct Rectangle {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    enum class Kind { Gnome, KWin };

    explicit HeadlessDesktop(Kind kind);
    // Ends the session and every process started with its environment.
    ~HeadlessDesktop();
    HeadlessDesktop(const HeadlessDesktop&) = delete;
    HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

    static const char* name(Kind kind);

    bool isRunning() const { return session_ && failure_.empty(); }
    // Why the session could not be started; empty while it runs.
    const std::string& failure() const { return failure_; }
    // The variables that make a client of this session: its buses, displays (X and
    // Wayland), input method modules, runtime and home folders. Meant for ChildProcess.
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
    // The end of the compositor's standard error, for a failure message.
    std::string compositorLog() const;

private:
    std::optional<std::string> ask(const std::string& command);
    bool done(const std::string& command);

    Kind kind_;
    std::string folder_;
    std::unique_ptr<LineClient> session_;
    std::map<std::string, std::string> environment_;
    std::string failure_;
};
