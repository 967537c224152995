#pragma once

// The state of an X11WindowHost, shared by the files that define its parts: its window and
// sizing (X11WindowHost.cpp), its place on the monitors (X11WindowHostPlacement.cpp), its
// input (X11WindowHostEvents.cpp) and its frame loop and waits (X11WindowHostFrames.cpp).
// Only those include it.

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uikit/UIWindow.h"
#include "window/HostFrameLoop.h"
#include "window/KeptPictureSurface.h"
#include "window/PanelPlacement.h"
#include "window/PointerTouches.h"
#include "window/WaitSourceServer.h"
#include "window/WindowClipboard.h"
#include "window/WindowFocusLoan.h"
#include "window/WindowZoom.h"
#include "window/X11Clipboard.h"
#include "window/X11Connection.h"
#include "window/X11FirstFrameWatch.h"
#include "window/X11FocusLoan.h"
#include "window/X11FramePresenter.h"
#include "window/X11KeyboardInput.h"
#include "window/X11PointerShape.h"
#include "window/X11ShortcutTable.h"
#include "window/X11TextInput.h"
#include "window/X11WindowHost.h"
#include "window/X11WindowProperties.h"

struct X11WindowHost::Impl : WindowClipboard, WindowFocusLoan, KeptPictureSurface {
    using Event = std::unique_ptr<xcb_generic_event_t, void (*)(void*)>;

    Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions);
    ~Impl() override;

    // The capabilities the host offers (X11WindowHost.cpp): the clipboard, which the window
    // serves from the time of the last input; a panel's focus loan, with text input while
    // it holds the focus; and the kept picture, until the first frame is drawn.
    bool setText(const std::string& text) override;
    HandOver handOver() override;
    bool borrow() override;
    bool giveBack() override;
    bool showPicture(const FrameCache::Picture& picture) override;
    std::optional<FrameCache::Picture> shownPicture() const override;
    std::pair<int, int> pixelSize() const override;
    void setFirstFrameHandler(FirstFrameHandler handler) override;

    // Makes the window, tells the window manager about it and maps it.
    xcb_window_t createWindow();
    // Maps the window; a window that takes the focus is given it where no window manager
    // would.
    void mapWindow();
    // Where the window opens, for a window the window manager places: where it was left
    // on a monitor of the size of the one it was left on, kept on that monitor.
    std::optional<PanelPlacement::Rect> keptPlace(CGSize size) const;
    // Where a bottom panel goes: along the bottom of the work area of the monitor (of the
    // one with the pointer before it shows), as wide as the keyboard or the monitor, for
    // which the keyboard is laid out then; none where the monitor cannot be told.
    std::optional<PanelPlacement::Rect> placeAlongBottom(std::optional<std::size_t> monitor);
    // Puts a bottom panel along its monitor's edge again, and keeps its band free of
    // windows, when the monitors changed.
    void followMonitors();
    // Moves a window that opened at a kept place onto its monitor, frame and all, once the
    // window manager has framed it.
    void keepFrameOnScreen();
    // The window's place on the screen, and with the borders the window manager gave it.
    PanelPlacement::Rect placeOnScreen() const;
    PanelPlacement::Rect frame() const;
    // The monitor that holds the window's middle.
    std::size_t windowMonitor() const;
    void moveResize(const PanelPlacement::Rect& rect);
    void resize(int width, int height);

    bool step(bool pace);
    void waitForNextFrame(std::int64_t frameStart);
    void waitOnDisplay(int timeout);
    // The next event: one a test delivered, then what the server sent; none when neither
    // has one now.
    Event nextEvent();
    void handleQueuedEvents();
    void handleEvent(const xcb_generic_event_t& event);
    void handleClientMessage(const xcb_client_message_event_t& event);
    void handleConfigure(const xcb_configure_notify_event_t& event);
    void handleKey(const xcb_key_press_event_t& event);
    void handleButton(const xcb_button_press_event_t& event, bool pressed);
    void handleMotion(const xcb_motion_notify_event_t& event);
    void handleFocusOut(const xcb_focus_out_event_t& event);
    void handleGeneric(const xcb_ge_generic_event_t& event);
    void reportPointer(PointerActivity activity, CGPoint point = CGPointZero);
    // Listens to the touch screen's touches, where the server has the input extension.
    void selectTouches();
    // The point of the UIWindow under a place in the desktop window.
    CGPoint pointAt(int x, int y) const { return fit.pointAt(CGPointMake(x, y)); }
    CGSize layoutSize() const { return window->bounds().size; }
    // The keyboard fills the window's size (in its units); a size the person gave it sets
    // the zoom too.
    void followWindowSize(CGSize size, bool personsChoice);
    void updateFrameRate();
    // The server is gone: the program's work, and the end of the process, or of the loop.
    void loseConnection();
    // Sends what was asked, noticing a lost server.
    void flush();

    std::shared_ptr<UIWindow> window;
    Options options;
    X11Connection connection;
    // How the UIWindow's fixed size fills the desktop window, and what it does now. X11
    // scales nothing itself: a unit of the window is a pixel.
    WindowZoom zoomRule{options.scale, 1};
    WindowZoom::Fit fit;
    CGSize fittedLayout = CGSizeZero;
    CGSize fittedWindow = CGSizeZero;
    CGFloat zoom = WindowZoom::clamped(options.zoom);
    // The keyboard's own width, which a bottom panel has where the monitor is as wide.
    CGFloat keyboardWidth = window->bounds().size.width;
    // Where a bottom panel lies, once placed (made before the window, which createWindow()
    // places).
    std::optional<PanelPlacement::Rect> bottomPlace;
    // Whether the window opened at a kept place, whose frame is yet to be seen on the screen.
    bool placedAtKeptPlace = false;
    X11WindowProperties properties;
    HostFrameLoop loop{window};
    xcb_window_t xWindow = XCB_NONE;
    // The window's size as the server last told it (or as asked, until it tells).
    int windowWidth = 0;
    int windowHeight = 0;
    // The sequence number of the last resize asked for: the server's word on the size from
    // before it is out of date.
    unsigned int lastResize = 0;
    // Whether the window is off the screen: withdrawn or iconified.
    bool hidden = false;
    bool focused = false;
    // The time of the last input event, which the clipboard is taken at.
    xcb_timestamp_t lastInputTime = XCB_CURRENT_TIME;
    std::unique_ptr<X11FramePresenter> presenter;
    PointerTouches touches;
    X11KeyboardInput keyboard{connection};
    X11ShortcutTable shortcuts;
    // Where the window's events go; the text input hands on to it.
    WindowInput input;
    X11TextInput textInput{input};
    std::unique_ptr<X11Clipboard> clipboard;
    std::string panelFailure;
    X11FocusLoan focusLoan;
    X11PointerShape pointerShape;
    WaitSourceServer source;
    std::deque<std::vector<std::uint8_t>> delivered;
    bool connectionLostHandled = false;
    std::atomic<bool> quitRequested = false;
    // Touches to end before the next frame, as the window was hidden under them.
    bool cancelTouches = false;
    X11FirstFrameWatch firstFrame{connection.xinputOpcode()};
};
