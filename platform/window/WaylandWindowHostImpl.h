#pragma once

#include <wayland-client.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wayland/WaylandConnection.h"
#include "waylandprotocols/layer-shell-client.h"
#include "waylandprotocols/xdg-output-client.h"
#include "window/FirstFrameWatch.h"
#include "window/HostFrameLoop.h"
#include "window/KeptPictureSurface.h"
#include "window/LayerPanelGeometry.h"
#include "window/WaitSourceServer.h"
#include "window/WaylandFramePresenter.h"
#include "window/WaylandFullScreenWatch.h"
#include "window/WaylandSeatInput.h"
#include "window/WaylandWindowHost.h"

// The Wayland host's state, shared by its files: the globals and the panel's surface
// (WaylandWindowHost.cpp), its outputs (WaylandWindowHostOutputs.cpp), and the frame loop
// (WaylandWindowHostFrames.cpp).
struct WaylandWindowHost::Impl : KeptPictureSurface {
    struct Output {
        Impl* host = nullptr;
        wl_output* output = nullptr;
        // Its size in logical pixels, where the compositor tells it.
        zxdg_output_v1* logical = nullptr;
        std::uint32_t name = 0;
        LayerPanelGeometry::Output geometry;
        int refreshMillihertz = 0;
        bool entered = false;
    };

    Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions);
    ~Impl() override;

    // The kept picture (WaylandWindowHostFrames.cpp), shown once the compositor has sized
    // the panel and until the first frame is drawn.
    bool showPicture(const FrameCache::Picture& picture) override;
    std::optional<FrameCache::Picture> shownPicture() const override;
    std::pair<int, int> pixelSize() const override;
    void setFirstFrameHandler(FirstFrameHandler handler) override;

    void start();
    void connect();
    void showPanel();
    bool step(bool pace);
    void waitForNextFrame(std::int64_t frameStart);
    // Waits for the compositor's events (at most timeout milliseconds, none when work is
    // waiting) and handles them.
    void waitOnDisplay(int timeout);
    // The same, for the whole timeout whatever waits: the wait for the next frame's time.
    void readDisplay(int timeout);
    bool hasWorkNow() const;
    void showFrame();
    void configure(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    void updateScale();
    // Fits the panel's width to the outputs it is on (all of them before it is on one).
    void fitWidth();
    // Puts the panel on the layer above full-screen windows (raised) or on the top layer
    // with the other panels, where one hides it.
    void setRaised(bool raised);
    // A raised panel goes back to the top layer once no full-screen window shows.
    void followFullScreen();
    void describeLogically(Output& output);
    // The outputs' part (WaylandWindowHostOutputs.cpp): an output bound from the registry is
    // listened to, a gone one let go, and the surface tells which outputs it lies on.
    void addOutput(wl_output* bound, std::uint32_t name);
    static void release(Output& output);
    void followOutputsEntered();
    void loseConnection();

    void addGlobal(const WaylandConnection::Global& global);
    void removeGlobal(std::uint32_t name);

    std::shared_ptr<UIWindow> window;
    Options options;
    HostFrameLoop loop{window};
    // Shared with the virtual keyboard; its globals come through the host's listener.
    std::shared_ptr<WaylandConnection> connection;
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zxdg_output_manager_v1* outputManager = nullptr;
    // Whether the person's window is full screen, where the compositor tells.
    std::unique_ptr<WaylandFullScreenWatch> fullScreen;
    // The seat's global, bound only once the input can listen to it.
    std::optional<WaylandConnection::Global> seatGlobal;
    std::vector<std::unique_ptr<Output>> outputs;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layerSurface = nullptr;
    wl_callback* frameCallback = nullptr;
    std::unique_ptr<WaylandFramePresenter> presenter;
    std::unique_ptr<WaylandSeatInput> input;

    LayerPanelGeometry::Size surfaceSize;
    // The keyboard's own width, which the panel has wherever the output is as wide.
    int keyboardWidth = 0;
    // The logical pixels a point is drawn as: more than one where keys would otherwise be
    // narrower than a finger (LayerPanelGeometry::zoom).
    CGFloat zoom = 1;
    // The UIWindow's size when the host was made.
    CGSize madeSize;
    bool configured = false;
    // Unmapped by a null buffer until shown again.
    bool hidden = false;
    // On the overlay layer, above a full-screen window, until that window ends.
    bool raised = false;
    std::atomic<bool> quitRequested{false};
    bool connectionLost = false;
    Action connectionLostWork;
    // Only the size and the pointer: the panel takes no text.
    WindowInput windowInput;
    WaitSourceServer source;
    std::string panelFailure;
    FirstFrameWatch firstFrame;
};
