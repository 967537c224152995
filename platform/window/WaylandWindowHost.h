#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "wayland/WaylandConnection.h"
#include "window/WindowHost.h"

// Shows a UIWindow as a panel of a Wayland compositor that offers the layer shell: a
// surface on the top layer, anchored to the bottom edge and centred along it, at the
// UIWindow's size in logical pixels (the output's width where that is narrower, the
// UIWindow laid out for it), which keeps the space it covers free of windows and never
// takes the keyboard focus, so that the keys it sends go to the window that has it. The
// compositor's size, when it sets one, wins. Shown while a full-screen window is (where the
// compositor tells of its windows), it goes on the overlay layer above that window until it
// ends. Frames are drawn with Cairo into shared memory (WaylandFramePresenter) at the
// integer scale of the outputs the panel is on, and paced by the compositor's frame
// callbacks. The pointer and the touch screen are fingers (WaylandSeatInput). The loop ends
// with status 0 when the compositor closes the panel or quit is asked, and with status 1
// when the connection to the compositor is lost.
//
// The main run loop must run on a real clock before the host is made (see WindowHost).
class WaylandWindowHost : public WindowHost {
public:
    // The scale is that of the outputs the panel is on when larger, and is rounded up to a
    // whole number, which is what buffers can have.
    struct Options : WindowHost::Options {
        // What the panel is for, in the compositor's rules.
        std::string scope = "glyphboard";
        // The narrowest key's width in points, which the panel keeps a finger wide on
        // outputs that tell their physical size; 0 keeps no such bound.
        CGFloat keyWidth = 0;
        // The connection to the compositor, shared with the virtual keyboard that types
        // for the panel; none connects to the compositor that WAYLAND_DISPLAY names.
        std::shared_ptr<WaylandConnection> connection;
    };

    // Takes the connection (or connects), shows the panel and waits for the compositor's
    // first configure, and makes the UIWindow key and visible. Throws std::runtime_error
    // with the reason when there is no compositor or it lacks what the panel needs.
    WaylandWindowHost(std::shared_ptr<UIWindow> window, Options options);
    ~WaylandWindowHost() override;
    WaylandWindowHost(const WaylandWindowHost&) = delete;
    WaylandWindowHost& operator=(const WaylandWindowHost&) = delete;

    // WindowHost. The panel never has the keyboard focus: it takes no shortcuts (addShortcut
    // answers false) and no text, and offers neither a focus loan nor the clipboard, which
    // the compositor gives only to a surface with the focus. It keeps pictures. Its size is the
    // compositor's, so it has no zoom of its own. Hiding unmaps the panel, which gives its
    // place on the screen back to the windows; showing maps it again where it was.
    const std::shared_ptr<UIWindow>& window() const override;
    void setInput(WindowInput input) override;
    bool addShortcut(const std::string& keys, Action action) override;
    void setWaitSource(WaitSource source) override;
    KeptPictureSurface* keptPicture() override;
    const std::string& panelFailure() const override;
    CGFloat drawingScale() const override;
    CGFloat zoom() const override;
    void setZoom(CGFloat zoom) override;
    void hide() override;
    void show() override;
    bool isHidden() const override;
    bool isCovered() const override;
    int run() override;
    void quit(int status = 0) override;
    void requestQuit() override;
    void setConnectionLostHandler(Action work) override;
    bool isRunning() const override;

    friend class WaylandWindowHostProbe;
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
