#pragma once

#include <memory>

#include "program/options/ProgramOptions.h"
#include "window/InstanceSocket.h"
#include "window/WindowHost.h"

// A keyboard in a window is the only one on its display: a start asks the one that runs to
// show itself (or, with --toggle, to show or hide itself) instead of opening another.
class RunningKeyboard {
public:
    // Whether a keyboard runs on this display and answered the start's request, so that
    // the start is done. Otherwise the instance is the socket that this start listens on
    // for the next ones, where it can (none, with one line on stderr, where it cannot).
    static bool handedOver(const ProgramOptions& options,
                           std::unique_ptr<InstanceSocket>& instance);
    // The keyboard that runs answers another start: it shows itself, or toggles.
    static InstanceSocket::State answer(WindowHost& host, InstanceSocket::Request request);
};
