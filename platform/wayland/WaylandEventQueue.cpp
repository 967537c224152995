#include "wayland/WaylandEventQueue.h"

#include <wayland-client.h>

#include <utility>

#include "wayland/WaylandConnection.h"

WaylandEventQueue::WaylandEventQueue(std::shared_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)), queue_(wl_display_create_queue(connection_->display())) {}

WaylandEventQueue::~WaylandEventQueue() {
    // Events read for it but never dispatched go with it.
    wl_event_queue_destroy(queue_);
}
