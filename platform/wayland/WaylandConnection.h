#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WaylandEventQueue;
struct wl_display;
struct wl_interface;
struct wl_registry;

// One connection to the Wayland compositor, shared by everything of the program that speaks
// to it (the panel, the virtual keyboard): a compositor counts each connection as a client of
// its own, and each costs a socket, a registry and a round trip at start.
//
// It owns the display and its registry, and knows the globals the compositor offers, binding
// one when a user asks for it at the version asked (never above what the compositor offers).
// Events go to the main queue, which the panel's frame loop dispatches; a user that waits for
// answers of its own while the panel's events must wait (the virtual keyboard, which waits for
// its keymap to be taken in the middle of the panel's click) binds onto a WaylandEventQueue of
// its own and waits on that. Every failure, whichever call meets it, leaves one line that
// says why (failure()), told the same however often it is met.
//
// Users hold it in std::shared_ptr, each for as long as it needs it: the last one to let it
// go ends the connection.
class WaylandConnection {
public:
    // A global of the compositor as its registry announced it.
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };
    // The globals the compositor announces after the listener was set, and those it takes
    // back, by name.
    struct GlobalListener {
        std::function<void(const Global& global)> added;
        std::function<void(std::uint32_t name)> removed;
    };

    // Connects to the compositor that WAYLAND_DISPLAY names (or libwayland's default) and
    // learns its globals; none, with why in one bounded line, when it cannot.
    static std::shared_ptr<WaylandConnection> connect(std::string& whyNot);
    // The same with a display already connected, which it then owns (and ends, even when it
    // answers none).
    static std::shared_ptr<WaylandConnection> adopt(wl_display* display, std::string& whyNot);

    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_; }
    // The descriptor to wait on for the compositor's events.
    int descriptor() const;

    // The globals offered now, in the order the compositor announced them.
    const std::vector<Global>& globals() const { return globals_; }
    // Their interfaces, in the same order.
    std::vector<std::string> interfaces() const;
    // The first global of the interface; null when the compositor offers none.
    const Global* find(const std::string& interface) const;
    // Binds the global as the interface at its version or `newest`, whichever is older, onto
    // the queue (the main one when none): what is made from the object later shares its
    // queue. Null when the global was of another interface.
    void* bind(const Global& global, const wl_interface& interface, std::uint32_t newest,
               WaylandEventQueue* queue = nullptr);
    template <typename Proxy>
    Proxy* bindAs(const Global& global, const wl_interface& interface, std::uint32_t newest,
                  WaylandEventQueue* queue = nullptr) {
        return static_cast<Proxy*>(bind(global, interface, newest, queue));
    }
    // Hands the listener the globals offered now, then those that come and go; an empty
    // listener stops that. One listener at a time: the panel's, which follows the outputs.
    void setGlobalListener(GlobalListener listener);

    // Sends what was asked and waits until the compositor has handled it, dispatching the
    // queue's events meanwhile (the main queue's when none); false when the connection
    // failed.
    bool roundtrip(WaylandEventQueue* queue = nullptr);
    // Sends what was asked without waiting; a full socket is no failure, what is left goes
    // with the next flush.
    bool flush();
    // Dispatches the events already read for the queue (the main queue when none).
    bool dispatchPending(WaylandEventQueue* queue = nullptr);
    // Waits for the main queue's events and dispatches them.
    bool dispatch();

    // A wait on the descriptor beside other descriptors, in three steps: prepareRead()
    // (which dispatches the main queue's pending events until none is left), then, after the
    // wait, readEvents() when the descriptor was ready or cancelRead() when not. A round
    // trip on a queue asked for meanwhile (by a source the same wait served) takes the read
    // over: libwayland would have it wait for the read this thread prepared, for ever.
    bool prepareRead();
    bool readEvents();
    void cancelRead();

    // Why the connection failed, in one bounded line such as "the Wayland compositor closed
    // the connection: Broken pipe"; empty while it stands. The first failure's line stays.
    const std::string& failure() const { return failure_; }
    bool isLost() const { return !failure_.empty(); }

private:
    struct Listeners;

    explicit WaylandConnection(wl_display* display);
    // The registry's events.
    void announce(std::uint32_t name, const char* interface, std::uint32_t version);
    void withdraw(std::uint32_t name);
    // Notes the connection's failure, once, and answers false.
    bool fail();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    GlobalListener listener_;
    // Whether this thread prepared a read that neither read nor was cancelled yet.
    bool reading_ = false;
    std::string failure_;
};
