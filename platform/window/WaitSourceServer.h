#pragma once

#include <poll.h>

#include <functional>
#include <vector>

// Serves a source of work that wakes on file descriptors (an event library's main context,
// say) from the window's frame loop, on the main thread: each round asks the source for
// its descriptors and the longest it may wait, waits on them (with the display
// connection's, when there is one), and lets the source dispatch what is ready. Another
// thread may cut a wait short with wake().
class WaitSourceServer {
public:
    struct Source {
        std::function<int(std::vector<pollfd>& descriptors)> prepare;
        std::function<void(const std::vector<pollfd>& descriptors)> dispatch;
    };

    // One source that serves both: the descriptors of each, the shorter wait, and each
    // given back its own descriptors to dispatch. A source without a prepare is left out.
    static Source joined(Source first, Source second);

    WaitSourceServer();
    ~WaitSourceServer();
    WaitSourceServer(const WaitSourceServer&) = delete;
    WaitSourceServer& operator=(const WaitSourceServer&) = delete;

    void setSource(Source source) { source_ = std::move(source); }
    // Whether there is a source to serve.
    bool serving() const { return static_cast<bool>(source_.prepare); }

    // One round: waits at most timeout milliseconds (-1 for no limit, shortened to the
    // source's own) on the source's descriptors and the display's (when one is given), then
    // dispatches. Answers whether anything was ready: a descriptor, a wake(), or work that
    // the source had without waiting. Without a source it waits on the display and the
    // wake-ups alone.
    bool serve(int timeout, int displayDescriptor = -1);
    // What the last round found on the display's descriptor (POLLIN, POLLHUP, POLLERR);
    // 0 when it found nothing or was given none.
    short displayEvents() const { return displayEvents_; }
    // Ends the round that waits now, or the next one. Any thread.
    void wake();

private:
    Source source_;
    std::vector<pollfd> descriptors_;
    // An event counter: the video system's own queue cannot reach a wait on descriptors,
    // and a quit asked for from another thread (a signal's) must not wait for input.
    int wakeDescriptor_ = -1;
    short displayEvents_ = 0;
};
