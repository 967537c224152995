#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

// Whether the window the person works in is full screen, from the compositor's list of the
// other clients' toplevel windows (the foreign-toplevel protocol, where the compositor offers
// it): a panel on the top layer lies beneath such a window, and is brought above it only while
// it lasts.
class WaylandFullScreenWatch {
public:
    // Takes the bound manager, and calls changed after each change of the answer.
    WaylandFullScreenWatch(zwlr_foreign_toplevel_manager_v1* manager,
                           std::function<void()> changed);
    ~WaylandFullScreenWatch();
    WaylandFullScreenWatch(const WaylandFullScreenWatch&) = delete;
    WaylandFullScreenWatch& operator=(const WaylandFullScreenWatch&) = delete;

    // Whether the active window is full screen now.
    bool fullScreenShown() const { return shown_; }

    // The handle's events, from the listeners.
    struct Toplevel {
        WaylandFullScreenWatch* watch = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        // As the last done left them, and as the events since have told.
        bool fullScreen = false;
        bool active = false;
        bool pendingFullScreen = false;
        bool pendingActive = false;
    };
    void add(zwlr_foreign_toplevel_handle_v1* handle);
    void remove(Toplevel* toplevel);
    void update();

private:
    zwlr_foreign_toplevel_manager_v1* manager_;
    std::function<void()> changed_;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    bool shown_ = false;
};
