#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "window/WindowHost.h"

// Shows a UIWindow in an X11 window, through XCB: the desktop window opens at the UIWindow's
// size in points times the desktop's scale and the zoom, and when it is resized the
// UIWindow keeps its size and is drawn larger or smaller to fill it, centred on the spare
// side (WindowZoom); pointer places are mapped back to its points. The mouse is one finger
// and the touch screen's fingers are fingers (the input extension's touches), the wheel
// scrolls, and the keys are read with xkbcommon. It has a connection of its own to the X
// server named by DISPLAY.
class X11WindowHost : public WindowHost {
public:
    struct Options : WindowHost::Options {
        std::string title = "Glyphboard";
        bool resizable = true;
        // A keyboard panel: a utility window kept above the others and out of the taskbar,
        // that never takes the keyboard focus (see X11PanelHints) and takes no text input,
        // so that the keys it sends go to the window that has the focus.
        bool panel = false;
        // Where the window opens: where the window manager puts it, or (a panel) along the
        // bottom of the work area of the monitor that holds the pointer, a dock without a
        // frame keeping its band free of other windows (X11DockPanel), as wide as the monitor
        // at most, the keyboard laid out for that width.
        enum class Placement { WindowManager, Bottom };
        Placement placement = Placement::WindowManager;
        // Where a window the window manager places was left on a monitor of the size (its top
        // left corner in the window system's units), which it opens at again; none leaves
        // the place to the window manager.
        std::function<std::optional<CGPoint>(int screenWidth, int screenHeight)> keptOrigin;
    };
    // Opens the window and makes the UIWindow key and visible. Throws std::runtime_error
    // with the reason when no window can be opened (no X server, say).
    X11WindowHost(std::shared_ptr<UIWindow> window, Options options);
    ~X11WindowHost() override;
    X11WindowHost(const X11WindowHost&) = delete;
    X11WindowHost& operator=(const X11WindowHost&) = delete;

    // WindowHost. The desktop window's Escape and close button end the loop too. Hiding
    // iconifies a window, which comes back from the taskbar too; a panel, which has no
    // place in the taskbar, leaves the screen (it is withdrawn) until show() maps it again
    // without taking the focus. It serves the clipboard and keeps pictures; a panel lends
    // its focus too.
    const std::shared_ptr<UIWindow>& window() const override;
    void setInput(WindowInput input) override;
    bool addShortcut(const std::string& keys, Action action) override;
    void setWaitSource(WaitSource source) override;
    WindowClipboard* clipboard() override;
    WindowFocusLoan* focusLoan() override;
    KeptPictureSurface* keptPicture() override;
    const std::string& panelFailure() const override;
    CGFloat drawingScale() const override;
    CGPoint screenOrigin() const override;
    std::optional<Place> place() const override;
    CGFloat zoom() const override;
    void setZoom(CGFloat zoom) override;
    void hide() override;
    void show() override;
    bool isHidden() const override;
    bool isActive() const override;
    int run() override;
    void quit(int status = 0) override;
    void requestQuit() override;
    // After the work the process ends at once (X11ConnectionLoss); without any, the loop
    // ends with status 1.
    void setConnectionLostHandler(Action work) override;
    bool isRunning() const override;

private:
    friend class X11WindowHostProbe;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
