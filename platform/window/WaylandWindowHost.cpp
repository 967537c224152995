#include "window/WaylandWindowHost.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Localization.h"
#include "foundation/NSRunLoop.h"
#include "uikit/UIWindow.h"
#include "waylandprotocols/foreign-toplevel-client.h"
#include "waylandprotocols/layer-shell-client.h"
#include "waylandprotocols/xdg-output-client.h"
#include "window/HostFrameLoop.h"
#include "window/LayerPanelGeometry.h"
#include "window/WaylandFramePresenter.h"
#include "window/WaylandRequiredGlobals.h"
#include "window/WaylandSeatInput.h"
#include "window/WaylandWindowHostImpl.h"

namespace {

// The versions bound: the least that has what the host uses (damage in buffer pixels,
// output scales, pointer frames), up to the newest whose events the listeners know.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kShmVersion = 1;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kOutputManagerVersion = 3;
constexpr std::uint32_t kToplevelManagerVersion = 3;

}  // namespace

namespace {

using Impl = WaylandWindowHost::Impl;

void layerConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                    std::uint32_t height) {
    static_cast<Impl*>(data)->configure(serial, width, height);
}

void layerClosed(void* data, zwlr_layer_surface_v1*) {
    // The compositor will not show the panel again (its output went away, say): the
    // program ends as when its window is closed.
    static_cast<Impl*>(data)->loop.stop();
}

const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {layerConfigure, layerClosed};

}  // namespace

WaylandWindowHost::Impl::Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions)
    : window(std::move(uiWindow)), options(std::move(hostOptions)) {
    surfaceSize = LayerPanelGeometry::surfaceSize(window->bounds().size);
    keyboardWidth = surfaceSize.width;
    madeSize = window->bounds().size;
}

WaylandWindowHost::Impl::~Impl() {
    // Views must not keep touches that will never end; the input goes before the surface.
    input.reset();
    if (frameCallback != nullptr) {
        wl_callback_destroy(frameCallback);
    }
    presenter.reset();
    if (layerSurface != nullptr) {
        zwlr_layer_surface_v1_destroy(layerSurface);
    }
    if (surface != nullptr) {
        wl_surface_destroy(surface);
    }
    for (const auto& output : outputs) {
        release(*output);
    }
    if (outputManager != nullptr) {
        zxdg_output_manager_v1_destroy(outputManager);
    }
    fullScreen.reset();
    if (layerShell != nullptr) {
        zwlr_layer_shell_v1_destroy(layerShell);
    }
    if (shm != nullptr) {
        wl_shm_destroy(shm);
    }
    if (compositor != nullptr) {
        wl_compositor_destroy(compositor);
    }
    if (connection) {
        // The connection may outlive the host (the virtual keyboard keeps it), and what was
        // asked last (the panel's end) reaches the compositor now.
        connection->setGlobalListener({});
        connection->flush();
    }
}

void WaylandWindowHost::Impl::addGlobal(const WaylandConnection::Global& global) {
    const std::string& interface = global.interface;
    const auto bind = [&](const wl_interface* type, std::uint32_t newest) {
        return connection->bind(global, *type, newest);
    };
    if (interface == wl_compositor_interface.name && compositor == nullptr &&
        global.version >= kCompositorVersion) {
        compositor =
            static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
    } else if (interface == wl_shm_interface.name && shm == nullptr) {
        shm = static_cast<wl_shm*>(bind(&wl_shm_interface, kShmVersion));
    } else if (interface == zwlr_layer_shell_v1_interface.name && layerShell == nullptr) {
        layerShell = static_cast<zwlr_layer_shell_v1*>(
            bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    } else if (interface == zxdg_output_manager_v1_interface.name && outputManager == nullptr) {
        outputManager = static_cast<zxdg_output_manager_v1*>(
            bind(&zxdg_output_manager_v1_interface, kOutputManagerVersion));
        for (const auto& output : outputs) {
            describeLogically(*output);
        }
    } else if (interface == zwlr_foreign_toplevel_manager_v1_interface.name && !fullScreen) {
        // Listened to at once: the compositor tells of every window as soon as it is bound.
        fullScreen = std::make_unique<WaylandFullScreenWatch>(
            static_cast<zwlr_foreign_toplevel_manager_v1*>(
                bind(&zwlr_foreign_toplevel_manager_v1_interface, kToplevelManagerVersion)),
            [this] { followFullScreen(); });
    } else if (interface == wl_seat_interface.name && !seatGlobal && !input) {
        // A seat tells its devices only when it is bound and when they change, so it is
        // bound when the input that listens to it is made, not before.
        seatGlobal = global;
    } else if (interface == wl_output_interface.name) {
        addOutput(static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion)), global.name);
    }
}

void WaylandWindowHost::Impl::start() {
    connect();
    showPanel();
    window->makeKeyAndVisible();
}

void WaylandWindowHost::Impl::connect() {
    connection = std::move(options.connection);
    if (!connection) {
        std::string whyNot;
        connection = WaylandConnection::connect(whyNot);
        if (!connection) {
            throw std::runtime_error(whyNot);
        }
    }
    display = connection->display();
    // The globals the connection knows, bound now, and those that come and go later (the
    // outputs); then the outputs' first description.
    connection->setGlobalListener(
        {[this](const WaylandConnection::Global& global) { addGlobal(global); },
         [this](std::uint32_t name) { removeGlobal(name); }});
    if (!connection->roundtrip()) {
        throw std::runtime_error("the Wayland compositor did not answer");
    }
    if (compositor == nullptr || shm == nullptr || layerShell == nullptr) {
        std::vector<std::string> usable = connection->interfaces();
        // A compositor too old for damage in buffer pixels is as good as none.
        if (compositor == nullptr) {
            std::erase(usable, std::string(wl_compositor_interface.name));
        }
        throw std::runtime_error(WaylandRequiredGlobals::missing(usable).value_or(
            tr("the compositor cannot show panels")));
    }
}

void WaylandWindowHost::Impl::showPanel() {
    surface = wl_compositor_create_surface(compositor);
    followOutputsEntered();
    presenter = std::make_unique<WaylandFramePresenter>(shm, surface);
    if (seatGlobal) {
        auto* seat = connection->bindAs<wl_seat>(*seatGlobal, wl_seat_interface, kSeatVersion);
        input = std::make_unique<WaylandSeatInput>(seat, surface, *window, windowInput);
        input->setZoom(zoom);
    }
    // The compositor chooses the output; the panel lies above windows, along the bottom
    // edge and centred on it, keeps its height free of windows and never takes the keys.
    // Before it is on an output, it fits the narrowest.
    fitWidth();
    layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, options.scope.c_str());
    zwlr_layer_surface_v1_add_listener(layerSurface, &kLayerSurfaceListener, this);
    zwlr_layer_surface_v1_set_size(layerSurface, static_cast<std::uint32_t>(surfaceSize.width),
                                   static_cast<std::uint32_t>(surfaceSize.height));
    zwlr_layer_surface_v1_set_anchor(layerSurface, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, surfaceSize.height);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layerSurface, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // The first commit has no buffer: the compositor answers it with the first configure,
    // before which nothing may be drawn.
    wl_surface_commit(surface);
    updateScale();
    while (!configured && loop.isRunning()) {
        if (!connection->dispatch()) {
            throw std::runtime_error("the Wayland compositor refused the panel");
        }
    }
    if (!loop.isRunning()) {
        throw std::runtime_error("the Wayland compositor closed the panel at once");
    }
}

void WaylandWindowHost::Impl::configure(std::uint32_t serial, std::uint32_t width,
                                        std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
    configured = true;
    loop.setNeedsRedraw();
    const LayerPanelGeometry::Size size =
        LayerPanelGeometry::configured(surfaceSize, width, height);
    // The keyboard is laid out in points, each drawn as zoom logical pixels.
    const CGSize points = CGSizeMake(size.width / zoom, size.height / zoom);
    if (size == surfaceSize && window->bounds().size.width == points.width &&
        window->bounds().size.height == points.height) {
        return;
    }
    if (size.height != surfaceSize.height) {
        zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, size.height);
    }
    surfaceSize = size;
    window->setFrame(CGRectMake(0, 0, points.width, points.height));
    window->setNeedsDisplayInWindow();
    if (windowInput.resized) {
        windowInput.resized(points);
    }
}

void WaylandWindowHost::Impl::setRaised(bool above) {
    // Layers change from the second version of the layer surface on.
    if (above == raised || layerSurface == nullptr ||
        zwlr_layer_surface_v1_get_version(layerSurface) < 2) {
        return;
    }
    raised = above;
    zwlr_layer_surface_v1_set_layer(
        layerSurface, above ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
}

void WaylandWindowHost::Impl::followFullScreen() {
    if (raised && !fullScreen->fullScreenShown()) {
        setRaised(false);
        if (!hidden) {
            wl_surface_commit(surface);
            wl_display_flush(display);
        }
    }
}

void WaylandWindowHost::Impl::loseConnection() {
    if (connectionLost) {
        return;
    }
    connectionLost = true;
    loop.quit(1);
    if (connectionLostWork) {
        connectionLostWork();
    }
}

WaylandWindowHost::WaylandWindowHost(std::shared_ptr<UIWindow> window, Options options)
    : impl_(std::make_unique<Impl>(std::move(window), std::move(options))) {
    impl_->start();
}

WaylandWindowHost::~WaylandWindowHost() = default;

const std::shared_ptr<UIWindow>& WaylandWindowHost::window() const {
    return impl_->loop.window();
}

void WaylandWindowHost::setInput(WindowInput input) {
    Impl& host = *impl_;
    // The panel takes no text: it never has the keyboard focus.
    host.windowInput.resized = std::move(input.resized);
    host.windowInput.pointer = std::move(input.pointer);
    // The compositor's first configure came while the host was made, before any handler:
    // a size it gave then (an output narrower than the keyboard) is told now.
    const CGSize size = host.window->bounds().size;
    if (host.windowInput.resized &&
        (size.width != host.madeSize.width || size.height != host.madeSize.height)) {
        host.windowInput.resized(size);
    }
}

bool WaylandWindowHost::addShortcut(const std::string&, Action) {
    return false;
}

void WaylandWindowHost::setWaitSource(WaitSource source) {
    impl_->source.setSource(std::move(source));
}

KeptPictureSurface* WaylandWindowHost::keptPicture() {
    return impl_.get();
}

const std::string& WaylandWindowHost::panelFailure() const {
    return impl_->panelFailure;
}

CGFloat WaylandWindowHost::drawingScale() const {
    return impl_->loop.scale() * impl_->zoom;
}

CGFloat WaylandWindowHost::zoom() const {
    return 1;
}

void WaylandWindowHost::setZoom(CGFloat) {}

void WaylandWindowHost::hide() {
    Impl& host = *impl_;
    if (host.hidden) {
        return;
    }
    host.hidden = true;
    // A null buffer unmaps a layer surface: the compositor takes it and its exclusive zone
    // off the screen, and it waits for a configure of its own before it may show again.
    if (host.frameCallback != nullptr) {
        wl_callback_destroy(host.frameCallback);
        host.frameCallback = nullptr;
    }
    host.configured = false;
    host.setRaised(false);
    // Some compositors keep the space of an unmapped panel free of windows while its
    // exclusive zone stands, so the zone goes with the panel.
    zwlr_layer_surface_v1_set_exclusive_zone(host.layerSurface, 0);
    wl_surface_attach(host.surface, nullptr, 0, 0);
    wl_surface_commit(host.surface);
    wl_display_flush(host.display);
}

void WaylandWindowHost::show() {
    Impl& host = *impl_;
    // Asked for while a full-screen window shows, the panel comes above it.
    const bool aboveFullScreen = host.fullScreen && host.fullScreen->fullScreenShown();
    if (!host.hidden) {
        if (aboveFullScreen && !host.raised) {
            host.setRaised(true);
            wl_surface_commit(host.surface);
            wl_display_flush(host.display);
        }
        return;
    }
    host.hidden = false;
    host.setRaised(aboveFullScreen);
    // As at first: a commit without a buffer, which the compositor answers with the
    // configure after which the whole picture is shown again.
    host.presenter->exposeAll();
    host.loop.setNeedsRedraw();
    zwlr_layer_surface_v1_set_exclusive_zone(host.layerSurface, host.surfaceSize.height);
    wl_surface_commit(host.surface);
    wl_display_flush(host.display);
}

bool WaylandWindowHost::isHidden() const {
    return impl_->hidden;
}

bool WaylandWindowHost::isCovered() const {
    const Impl& host = *impl_;
    return !host.hidden && !host.raised && host.fullScreen && host.fullScreen->fullScreenShown();
}

int WaylandWindowHost::run() {
    return impl_->loop.run([this] { return impl_->step(true); });
}

void WaylandWindowHost::quit(int status) {
    impl_->loop.quit(status);
}

void WaylandWindowHost::requestQuit() {
    impl_->quitRequested = true;
    impl_->source.wake();
}

void WaylandWindowHost::setConnectionLostHandler(Action work) {
    impl_->connectionLostWork = std::move(work);
}

bool WaylandWindowHost::isRunning() const {
    return impl_->loop.isRunning();
}
