#pragma once

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ChildProcess.h"

// A headless compositor of the test's own (sway on the headless back end, drawing with
// pixman, with no input devices, and an X server only when asked), with a configuration, a
// runtime folder and a single output of its own. Tests that need a Wayland session start one and
// skip, with the reason, when none can be started (sway missing, say).
//
// sway refuses to run as root: run by root, the compositor runs as the user
// glyphboard-test (made when missing), in a runtime folder that the user owns. Root's own
// clients reach its socket all the same; asUser() runs a client as that user where it
// matters (files the client makes, say). Run by anyone else, it runs as that user.
class HeadlessSway {
public:
    struct Options {
        int width = 1024;
        int height = 768;
        // Further lines of the configuration.
        std::vector<std::string> configuration;
        // Whether X11 applications run, on the compositor's own X server (Xwayland, started
        // at the first X client), as on a desktop.
        bool xwayland = false;
    };

    HeadlessSway();
    explicit HeadlessSway(const Options& options);
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    bool isRunning() const { return process_ && process_->isRunning(); }
    // Why the compositor could not be started; empty while it runs.
    const std::string& failure() const { return failure_; }

    // The variables that make a client of this compositor and nothing else: the runtime
    // folder, the display's socket, sway's message socket, and no X display or session bus.
    // Meant for ChildProcess, which unsets the variables given empty.
    std::map<std::string, std::string> clientEnvironment() const;
    // The arguments that run a program as the compositor's user (unchanged when that is
    // the test's own user).
    std::vector<std::string> asUser(const std::vector<std::string>& arguments) const;
    // The X display of the compositor's X server (":N"), empty without one. Only the
    // compositor's user may connect: X clients run through asUser().
    const std::string& xDisplay() const { return xDisplay_; }
    // A folder for the test's files, removed with the compositor, which the compositor's
    // user may write to.
    const std::string& folder() const { return folder_; }
    const std::string& runtimeFolder() const { return runtimeFolder_; }
    // The display's socket name in the runtime folder, such as "wayland-1".
    const std::string& displayName() const { return displayName_; }

    // Runs swaymsg with the arguments against this compositor; its standard output, or none
    // when it failed.
    std::optional<std::string> message(const std::vector<std::string>& arguments) const;
    // The application id of the window that has the keyboard focus (an X11 window's class);
    // empty when no window has it or the compositor does not answer.
    std::string focusedApplication() const;

    // Ends the compositor now by the signal and waits for it, as when it is killed under
    // its clients (SIGKILL) or shut down (SIGTERM).
    void stop(int signal = SIGTERM);

private:
    bool prepareUser();
    bool prepareFolders(const Options& options);
    bool start();
    bool waitForSockets();
    bool waitForXDisplay();

    std::unique_ptr<ChildProcess> process_;
    std::string failure_;
    std::string folder_;
    std::string runtimeFolder_;
    std::string displayName_;
    std::string messageSocket_;
    std::string xDisplay_;
    std::string home_;
    // The user the compositor runs as, when the test runs as root.
    std::optional<uid_t> uid_;
    gid_t gid_ = 0;
};
