#pragma once

#include <functional>

// Lets SIGINT and SIGTERM end the process only after some last work (the store's pending
// writes): the signals are blocked, and a thread of its own waits for them, runs the work,
// and then ends the process by the same signal, as if nothing had caught it.
class ExitSignalWatcher {
public:
    // Call before any other thread starts: threads started later inherit the blocked
    // signals, so that only the watcher receives them. Returns false, and changes nothing,
    // when the thread cannot be started.
    static bool start(std::function<void()> beforeExit);
};
