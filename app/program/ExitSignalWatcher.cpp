#include "program/ExitSignalWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>
#include <thread>
#include <utility>

namespace {

sigset_t exitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

[[noreturn]] void watch(std::function<void()> beforeExit) {
    const sigset_t signals = exitSignals();
    int received = SIGTERM;
    sigwait(&signals, &received);
    beforeExit();
    // The default action ends the process with the signal's own status.
    ::signal(received, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, received);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(received);
    // Not reached: the unblocked signal ends the process at once.
    for (;;) {
        ::pause();
    }
}

}  // namespace

bool ExitSignalWatcher::start(std::function<void()> beforeExit) {
    const sigset_t signals = exitSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    try {
        std::thread(watch, std::move(beforeExit)).detach();
    } catch (const std::system_error&) {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    return true;
}
