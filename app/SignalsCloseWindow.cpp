/*
 * From construction to destruction, exit signals make the host's loop quit; destruction clears
 * that request.
 */
#include "SignalsCloseWindow.h"

#include "program/startup/ExitSignalWatcher.h"
#include "window/WindowHost.h"

SignalsCloseWindow::SignalsCloseWindow(WindowHost& host) {
    ExitSignalWatcher::setQuitRequest([&host] { host.requestQuit(); });
}

SignalsCloseWindow::~SignalsCloseWindow() {
    ExitSignalWatcher::setQuitRequest(nullptr);
}
