#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/ChildProcess.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"

// An X server of the test's own and a connection to it, for the tests of the program in a
// window: start() answers why none can run, for the test to skip with.
struct OwnXServer {
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<X11TestDisplay> display;

    std::optional<std::string> start() {
        if (!ChildProcess::onPath("Xvfb")) {
            return "Xvfb is not installed (scripts/setup installs it)";
        }
        server = std::make_unique<XvfbServer>();
        if (!server->isRunning()) {
            return "no X server: " + server->failure();
        }
        display = std::make_unique<X11TestDisplay>(server->display());
        return std::nullopt;
    }
    // The connection goes before its server.
    void stop() {
        display.reset();
        server.reset();
    }
};
