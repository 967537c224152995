#include "program/ExitSignalWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

sigset_t exitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    // A closed terminal (SIGHUP) ends the program as surely as SIGINT and SIGTERM.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    return signals;
}

struct QuitRequest {
    std::mutex mutex;
    std::function<void()> request;
    bool made = false;
};

QuitRequest& quitRequest() {
    // Never destroyed: the watcher's thread may use it while the process exits.
    static QuitRequest* const shared = new QuitRequest();
    return *shared;
}

// Asks the program to quit when it wants to be asked and has not been yet.
bool askedToQuit() {
    QuitRequest& quit = quitRequest();
    const std::lock_guard lock(quit.mutex);
    if (!quit.request || quit.made) {
        return false;
    }
    quit.made = true;
    quit.request();
    return true;
}

[[noreturn]] void watch(std::function<void()> beforeExit) {
    const sigset_t signals = exitSignals();
    int received = SIGTERM;
    do {
        received = SIGTERM;
        sigwait(&signals, &received);
    } while (askedToQuit());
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

// A child process (one that a library starts, say) has no watcher: it takes the signals as
// any program does, and so does whatever it runs.
void unblockInChild() {
    const sigset_t signals = exitSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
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
    static const bool unblocksInChildren = ::pthread_atfork(nullptr, nullptr, &unblockInChild) == 0;
    (void)unblocksInChildren;
    return true;
}

void ExitSignalWatcher::setQuitRequest(std::function<void()> request) {
    QuitRequest& quit = quitRequest();
    const std::lock_guard lock(quit.mutex);
    quit.request = std::move(request);
}
