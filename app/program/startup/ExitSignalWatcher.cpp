#include "program/startup/ExitSignalWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Every signal sent from outside that ends a process unless it says otherwise: a closed
// terminal (SIGHUP), a pipe whose reader went (SIGPIPE: the reader of "| head" goes as soon
// as it has its lines), a timer (SIGALRM) or a signal a person or a script sends (SIGQUIT,
// SIGUSR1) ends the program as surely as SIGINT and SIGTERM, and after the same last work.
// Faults of the program itself (SIGSEGV, SIGABRT) are no signals from outside.
sigset_t exitSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                             SIGVTALRM, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR}) {
        sigaddset(&signals, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        sigaddset(&signals, signal);
    }
    return signals;
}

[[noreturn]] void endBy(int received) {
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
    endBy(received);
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

void ExitSignalWatcher::endAsByBrokenPipe() {
    endBy(SIGPIPE);
}

void ExitSignalWatcher::setQuitRequest(std::function<void()> request) {
    QuitRequest& quit = quitRequest();
    const std::lock_guard lock(quit.mutex);
    quit.request = std::move(request);
}
