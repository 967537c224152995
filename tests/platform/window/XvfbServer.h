#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

// A virtual X server of the test's own, on a free display number that the server picks
// itself. Tests that need a real X display start one and skip, with the reason, when none
// can be started (no Xvfb installed, say).
class XvfbServer {
public:
    // Extra arguments go to the server (such as "-extension", "XTEST" to leave one out).
    explicit XvfbServer(const std::vector<std::string>& extraArguments = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return pid_ > 0; }
    // Why the server could not be started; empty while it runs.
    const std::string& failure() const { return failure_; }
    // The display's name, such as ":3".
    const std::string& display() const { return display_; }
    // Ends the server now by the signal and waits for it, as when the server is killed under
    // its clients (SIGKILL) or shut down (SIGTERM).
    void stop(int signal = SIGTERM);

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};
