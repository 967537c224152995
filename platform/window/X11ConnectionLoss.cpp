#include "window/X11ConnectionLoss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace {

std::function<void()>& lastWork() {
    // Never destroyed: Xlib may call the handler while the process exits.
    static auto* const work = new std::function<void()>();
    return *work;
}

std::atomic<bool> working = false;

[[noreturn]] void endProcess() {
    std::fflush(nullptr);
    // No destructors and no exit handlers: they would reach for the display that is gone.
    ::_exit(X11ConnectionLoss::kExitStatus);
}

[[noreturn]] void runWorkAndEnd() {
    // A call into a lost connection from the work itself comes back here: the rest of the
    // work cannot be done.
    if (working.exchange(true)) {
        endProcess();
    }
    if (lastWork()) {
        lastWork()();
    }
    endProcess();
}

int connectionLost(Display*) {
    runWorkAndEnd();
}

}  // namespace

void X11ConnectionLoss::install(std::function<void()> work) {
    if (!work) {
        XSetIOErrorHandler(nullptr);
        lastWork() = nullptr;
        return;
    }
    lastWork() = std::move(work);
    XSetIOErrorHandler(&connectionLost);
}

void X11ConnectionLoss::lose() {
    runWorkAndEnd();
}
