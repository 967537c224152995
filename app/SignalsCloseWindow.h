#pragma once

class WindowHost;

// While it lives, SIGINT, SIGTERM and SIGHUP end the window's loop as closing the window
// does, so that the program saves all it saves then and gives its keycodes back; a signal
// that comes once the loop has ended leaves that work to finish. It goes before the host.
class SignalsCloseWindow {
public:
    explicit SignalsCloseWindow(WindowHost& host);
    ~SignalsCloseWindow();
    SignalsCloseWindow(const SignalsCloseWindow&) = delete;
    SignalsCloseWindow& operator=(const SignalsCloseWindow&) = delete;
};
