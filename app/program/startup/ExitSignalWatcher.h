#pragma once

#include <functional>

// Lets the signals that end a process by default (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT,
// SIGUSR1, SIGALRM and the others sent from outside) end it only after some last work (the
// store's pending writes, the removal of a temporary store): the signals are blocked, and a
// thread of its own waits for them, runs the work, and then ends the process by the same
// signal, as if nothing had caught it. A write to a pipe whose reader went fails then
// instead of ending the process where it stands; the program ends itself by that signal
// once its last work is done (endAsByBrokenPipe).
//
// A program with a loop of its own (the window) can take the signal as a request to quit
// instead, and end the way it ends when its window is closed, saving all it would save then.
class ExitSignalWatcher {
public:
    // Call before any other thread starts: threads started later inherit the blocked
    // signals, so that only the watcher receives them. Returns false, and changes nothing,
    // when the thread cannot be started.
    static bool start(std::function<void()> beforeExit);
    // While a request is set, the first signal calls it (on the watcher's thread, so it
    // must be safe from any thread) and leaves the end to the program; a signal after that
    // ends the process as without a request, for a program that no longer answers. An
    // empty request clears it, waiting for a call of the previous one under way.
    static void setQuitRequest(std::function<void()> request);
    // Ends the process as SIGPIPE does where nothing catches it, for a program whose output
    // went to a pipe whose reader went, once its last work is done.
    [[noreturn]] static void endAsByBrokenPipe();
};
