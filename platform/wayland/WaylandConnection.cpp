#include "wayland/WaylandConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/ErrorText.h"
#include "wayland/WaylandEventQueue.h"

// The registry's listener, taking the connection as its data.
struct WaylandConnection::Listeners {
    static void global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        static_cast<WaylandConnection*>(data)->announce(name, interface, version);
    }
    static void globalRemove(void* data, wl_registry*, std::uint32_t name) {
        static_cast<WaylandConnection*>(data)->withdraw(name);
    }

    static const wl_registry_listener kRegistryListener;
};

const wl_registry_listener WaylandConnection::Listeners::kRegistryListener = {
    &Listeners::global, &Listeners::globalRemove};

std::shared_ptr<WaylandConnection> WaylandConnection::connect(std::string& whyNot) {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    // libwayland's own default when no display is named.
    const std::string name = named != nullptr && named[0] != '\0' ? named : "wayland-0";
    // A display named by a relative name lies in the runtime folder. Without one the
    // library would say so on stderr itself, in a line of its own besides ours.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name[0] != '/' && (runtime == nullptr || runtime[0] == '\0')) {
        whyNot = "the Wayland display " + ErrorText::quoted(name) +
                 " cannot be found: XDG_RUNTIME_DIR is not set";
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        const int reason = errno;
        whyNot = "cannot connect to the Wayland display " + ErrorText::quoted(name) + ": " +
                 std::strerror(reason);
        return nullptr;
    }
    std::string unanswered;
    std::shared_ptr<WaylandConnection> connection = adopt(display, unanswered);
    if (!connection) {
        whyNot = "the Wayland display " + ErrorText::quoted(name) + " did not answer";
    }
    return connection;
}

std::shared_ptr<WaylandConnection> WaylandConnection::adopt(wl_display* display,
                                                            std::string& whyNot) {
    std::shared_ptr<WaylandConnection> connection(new WaylandConnection(display));
    // The globals, all announced before the answer to the round trip.
    if (!connection->roundtrip()) {
        whyNot = connection->failure();
        return nullptr;
    }
    return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::kRegistryListener, this);
}

WaylandConnection::~WaylandConnection() {
    cancelRead();
    wl_registry_destroy(registry_);
    // What the users asked last (their objects' ends) reaches the compositor before the end.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

int WaylandConnection::descriptor() const {
    return wl_display_get_fd(display_);
}

std::vector<std::string> WaylandConnection::interfaces() const {
    std::vector<std::string> names;
    names.reserve(globals_.size());
    for (const Global& global : globals_) {
        names.push_back(global.interface);
    }
    return names;
}

const WaylandConnection::Global* WaylandConnection::find(const std::string& interface) const {
    const auto found = std::find_if(globals_.begin(), globals_.end(), [&](const Global& global) {
        return global.interface == interface;
    });
    return found == globals_.end() ? nullptr : &*found;
}

void* WaylandConnection::bind(const Global& global, const wl_interface& interface,
                              std::uint32_t newest, WaylandEventQueue* queue) {
    if (global.interface != interface.name) {
        return nullptr;
    }
    const std::uint32_t version = std::min(global.version, newest);
    if (queue == nullptr) {
        return wl_registry_bind(registry_, global.name, &interface, version);
    }
    // An object made through a wrapper of the registry starts on the wrapper's queue, so no
    // event of it can reach the main queue first.
    auto* wrapper = static_cast<wl_registry*>(wl_proxy_create_wrapper(registry_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue->queue());
    void* bound = wl_registry_bind(wrapper, global.name, &interface, version);
    wl_proxy_wrapper_destroy(wrapper);
    return bound;
}

void WaylandConnection::setGlobalListener(GlobalListener listener) {
    listener_ = std::move(listener);
    if (!listener_.added) {
        return;
    }
    // A copy: the listener may bind, and announcements that reading brings come later.
    const std::vector<Global> offered = globals_;
    for (const Global& global : offered) {
        listener_.added(global);
    }
}

void WaylandConnection::announce(std::uint32_t name, const char* interface, std::uint32_t version) {
    globals_.push_back({name, interface, version});
    if (listener_.added) {
        listener_.added(globals_.back());
    }
}

void WaylandConnection::withdraw(std::uint32_t name) {
    std::erase_if(globals_, [name](const Global& global) { return global.name == name; });
    if (listener_.removed) {
        listener_.removed(name);
    }
}

bool WaylandConnection::roundtrip(WaylandEventQueue* queue) {
    if (isLost()) {
        return false;
    }
    cancelRead();
    const int answered = queue == nullptr ? wl_display_roundtrip(display_)
                                          : wl_display_roundtrip_queue(display_, queue->queue());
    return answered >= 0 || fail();
}

bool WaylandConnection::flush() {
    if (isLost()) {
        return false;
    }
    return wl_display_flush(display_) >= 0 || errno == EAGAIN || fail();
}

bool WaylandConnection::dispatchPending(WaylandEventQueue* queue) {
    if (isLost()) {
        return false;
    }
    const int dispatched = queue == nullptr
                               ? wl_display_dispatch_pending(display_)
                               : wl_display_dispatch_queue_pending(display_, queue->queue());
    return dispatched >= 0 || fail();
}

bool WaylandConnection::dispatch() {
    if (isLost()) {
        return false;
    }
    cancelRead();
    return wl_display_dispatch(display_) >= 0 || fail();
}

bool WaylandConnection::prepareRead() {
    if (isLost()) {
        return false;
    }
    // Events already read but not dispatched would not wake the wait on the descriptor.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            return fail();
        }
    }
    reading_ = true;
    return true;
}

bool WaylandConnection::readEvents() {
    if (!reading_) {
        // A round trip took the read over: what it read waits in the queues.
        return !isLost();
    }
    reading_ = false;
    // A hang-up or an error makes the read fail, which is the connection's end.
    return wl_display_read_events(display_) >= 0 || fail();
}

void WaylandConnection::cancelRead() {
    if (reading_) {
        reading_ = false;
        wl_display_cancel_read(display_);
    }
}

bool WaylandConnection::fail() {
    const int reason = errno;
    if (!failure_.empty()) {
        return false;
    }
    // A socket that failed to send leaves the display without an error of its own, so that
    // what is still to be read can be.
    const int error = wl_display_get_error(display_) != 0 ? wl_display_get_error(display_) : reason;
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
        failure_ = "the Wayland compositor ended the connection for a protocol error: " +
                   ErrorText::escaped(interface != nullptr ? interface->name : "wl_display") +
                   " error " + std::to_string(code);
    } else {
        failure_ = std::string("the Wayland compositor closed the connection: ") +
                   std::strerror(error != 0 ? error : EPIPE);
    }
    return false;
}
