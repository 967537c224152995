#pragma once

#include <poll.h>

#include <vector>

// Serves the process's default GLib main context from another loop on the main thread,
// so that the libraries that deliver their work there (D-Bus replies and method calls)
// need no thread of their own. Each round is prepare(), a wait on the descriptors it
// names (together with the loop's own) for at most the time it answers, then dispatch()
// with what the wait found ready. The pump owns the context while it lives.
class GLibContextPump {
public:
    GLibContextPump();
    ~GLibContextPump();
    GLibContextPump(const GLibContextPump&) = delete;
    GLibContextPump& operator=(const GLibContextPump&) = delete;

    // Fills descriptors with what the context waits on and answers how many milliseconds
    // the wait may last at most: 0 when work is ready now, -1 when only the descriptors
    // end it.
    int prepare(std::vector<pollfd>& descriptors);
    // Runs whatever the wait made ready; descriptors are those of prepare(), with the
    // events that the wait found.
    void dispatch(const std::vector<pollfd>& descriptors);

private:
    int maxPriority_ = 0;
    bool prepared_ = false;
    bool owned_ = false;
};
