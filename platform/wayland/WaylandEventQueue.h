#pragma once

#include <memory>

class WaylandConnection;
struct wl_event_queue;

// An event queue of its own on a shared Wayland connection, for a user that waits for the
// compositor's answers to it alone: its objects' events wait here, whoever reads them from
// the socket, until it dispatches them (WaylandConnection::roundtrip with this queue), and
// its wait dispatches nothing of the other users', whose listeners would otherwise run in
// the middle of its work. It keeps the connection while it lasts, since a queue must go
// before its display; the objects on it must go before it.
class WaylandEventQueue {
public:
    explicit WaylandEventQueue(std::shared_ptr<WaylandConnection> connection);
    ~WaylandEventQueue();
    WaylandEventQueue(const WaylandEventQueue&) = delete;
    WaylandEventQueue& operator=(const WaylandEventQueue&) = delete;

    wl_event_queue* queue() const { return queue_; }
    WaylandConnection& connection() const { return *connection_; }

private:
    std::shared_ptr<WaylandConnection> connection_;
    wl_event_queue* queue_ = nullptr;
};
