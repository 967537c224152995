/*
 * Tracks the compositor's foreign toplevels to tell whether some window is both full screen and
 * activated. The manager listener hands each new handle to add, which keeps a heap-held Toplevel
 * as the handle's listener data, so its address stays fixed while the vector grows. State events
 * fill the pending flags, done commits them and calls update, which recomputes the answer and
 * calls changed only when it flips. A closed handle goes through remove, which destroys it, drops
 * its Toplevel and recomputes.
 */
#include "window/WaylandFullScreenWatch.h"

#include <wayland-client.h>

#include <algorithm>
#include <utility>

#include "waylandprotocols/foreign-toplevel-client.h"

namespace {

using Toplevel = WaylandFullScreenWatch::Toplevel;

void title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void applicationId(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

// Each state event carries the whole list of states, so both pending flags are cleared first and
// set again only from this list; an empty array leaves both false. The array's size is in bytes,
// hence the division by the size of one value.
void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->pendingFullScreen = false;
    toplevel->pendingActive = false;
    const auto* values = static_cast<const std::uint32_t*>(states->data);
    for (std::size_t index = 0; index < states->size / sizeof(std::uint32_t); ++index) {
        toplevel->pendingFullScreen =
            toplevel->pendingFullScreen ||
            values[index] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
        toplevel->pendingActive = toplevel->pendingActive ||
                                  values[index] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    }
}

// Only done makes the pending flags count, so several states changed together are seen in one
// step.
void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->fullScreen = toplevel->pendingFullScreen;
    toplevel->active = toplevel->pendingActive;
    toplevel->watch->update();
}

void closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* toplevel = static_cast<Toplevel*>(data);
    toplevel->watch->remove(toplevel);
}

void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    title, applicationId, outputEnter, outputLeave, state, done, closed, parent};

void toplevelAdded(void* data, zwlr_foreign_toplevel_manager_v1*,
                   zwlr_foreign_toplevel_handle_v1* handle) {
    static_cast<WaylandFullScreenWatch*>(data)->add(handle);
}

void finished(void*, zwlr_foreign_toplevel_manager_v1*) {}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {toplevelAdded, finished};

}  // namespace

WaylandFullScreenWatch::WaylandFullScreenWatch(zwlr_foreign_toplevel_manager_v1* manager,
                                               std::function<void()> changed)
    : manager_(manager), changed_(std::move(changed)) {
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
}

WaylandFullScreenWatch::~WaylandFullScreenWatch() {
    for (const auto& toplevel : toplevels_) {
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    }
    // The manager has no destructor of its own: stopping it tells the compositor that no
    // more toplevels are wanted, and the proxy goes with the connection.
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
}

void WaylandFullScreenWatch::add(zwlr_foreign_toplevel_handle_v1* handle) {
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->watch = this;
    toplevel->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, toplevel.get());
    toplevels_.push_back(std::move(toplevel));
}

// A toplevel that is not kept is ignored, so a second closed for it does nothing. The handle is
// destroyed before erase, because erase frees the Toplevel that holds it.
void WaylandFullScreenWatch::remove(Toplevel* toplevel) {
    const auto found =
        std::find_if(toplevels_.begin(), toplevels_.end(),
                     [toplevel](const auto& kept) { return kept.get() == toplevel; });
    if (found == toplevels_.end()) {
        return;
    }
    zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    toplevels_.erase(found);
    update();
}

void WaylandFullScreenWatch::update() {
    // A full-screen window that lost activation to another window gives false, so it does not
    // count as covering the panel.
    const bool shown = std::any_of(toplevels_.begin(), toplevels_.end(), [](const auto& toplevel) {
        return toplevel->fullScreen && toplevel->active;
    });
    // changed_ runs only when the answer flips, not after every done.
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (changed_) {
        changed_();
    }
}
