#include "window/X11WindowHost.h"

#include <xcb/randr.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "window/WindowZoom.h"
#include "window/X11ClipboardHandOver.h"
#include "window/X11ConnectionLoss.h"
#include "window/X11DockPanel.h"
#include "window/X11Monitors.h"
#include "window/X11WindowHostImpl.h"

// The desktop window itself, its size and zoom, and what the host offers the program. Its
// place on the monitors is in X11WindowHostPlacement.cpp, its input in
// X11WindowHostEvents.cpp, its frames and waits in X11WindowHostFrames.cpp.

namespace {

// How long the end of the program waits for the clipboard manager to copy the clipboard.
constexpr int kClipboardHandOverMilliseconds = 2000;

// What the window hears of: its pixels lost, its size and place, the focus, the keys, the
// pointer, and its properties (the frame's extents).
constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
    XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
    XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_PROPERTY_CHANGE;

// The ICCCM's states of a top-level window, which WM_CHANGE_STATE asks for.
constexpr std::uint32_t kIconicState = 3;

int pointsOf(CGFloat length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

}  // namespace

X11WindowHost::Impl::Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions)
    : window(std::move(uiWindow)), options(std::move(hostOptions)), touches(*window) {
    xWindow = createWindow();
    clipboard = std::make_unique<X11Clipboard>(connection, xWindow);
    presenter = std::make_unique<X11FramePresenter>(connection, xWindow);
    presenter->setWindowSize(windowWidth, windowHeight);
    if (bottomPlace) {
        X11DockPanel::dock(connection, xWindow, *bottomPlace);
    }
    followWindowSize(CGSizeMake(windowWidth, windowHeight), false);
    updateFrameRate();
    window->makeKeyAndVisible();
    // A panel takes text only while it holds a borrowed focus.
    textInput.setActive(!options.panel);
    mapWindow();
    flush();
}

xcb_window_t X11WindowHost::Impl::createWindow() {
    // A panel along the screen's edge is no window to move: it has no frame, and opens at
    // its place, which may lay the keyboard out narrower.
    std::optional<PanelPlacement::Rect> place;
    if (options.placement == Options::Placement::Bottom) {
        place = placeAlongBottom(std::nullopt);
    } else {
        place = keptPlace(zoomRule.windowSize(layoutSize(), zoom));
        placedAtKeptPlace = place.has_value();
    }
    const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
    windowWidth = pointsOf(size.width);
    windowHeight = pointsOf(size.height);
    xcb_connection_t* c = connection.get();
    const xcb_window_t id = xcb_generate_id(c);
    // No background: the server leaves the window's pixels to the frames, and a kept
    // picture shows without a blank one before it.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, kWindowEvents};
    xcb_create_window(
        c, XCB_COPY_FROM_PARENT, id, connection.root(),
        static_cast<std::int16_t>(place ? place->x : 0),
        static_cast<std::int16_t>(place ? place->y : 0), static_cast<std::uint16_t>(windowWidth),
        static_cast<std::uint16_t>(windowHeight), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        connection.screen()->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    properties.title = options.title;
    properties.panel = options.panel;
    properties.borderless = options.placement == Options::Placement::Bottom;
    properties.resizable = options.resizable;
    const CGSize least = zoomRule.minimumWindowSize(layoutSize());
    properties.minimumWidth = pointsOf(least.width);
    properties.minimumHeight = pointsOf(least.height);
    properties.width = windowWidth;
    properties.height = windowHeight;
    properties.place = place;
    properties.apply(connection, id);
    xWindow = id;
    selectTouches();
    // A monitor that turns, comes or goes moves a bottom panel and may change the rate.
    if (connection.randrFirstEvent() != 0) {
        xcb_randr_select_input(c, connection.root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    }
    return id;
}

void X11WindowHost::Impl::selectTouches() {
    xcb_connection_t* c = connection.get();
    if (connection.xinputOpcode() == 0) {
        return;
    }
    // Touches come to a client that says it knows them (version 2.2).
    const std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr),
        &std::free);
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 2)) {
        return;
    }
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } touches{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              XCB_INPUT_XI_EVENT_MASK_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_TOUCH_UPDATE |
                  XCB_INPUT_XI_EVENT_MASK_TOUCH_END};
    xcb_input_xi_select_events(c, xWindow, 1, &touches.head);
}

void X11WindowHost::Impl::mapWindow() {
    xcb_connection_t* c = connection.get();
    xcb_map_window(c, xWindow);
    hidden = false;
    // Without a window manager no window is given the focus when it maps: a window that
    // takes it gives it to itself, as a window manager would. A panel leaves it where it is.
    if (!options.panel && !connection.hasWindowManager()) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, xWindow, XCB_CURRENT_TIME);
    }
}

X11WindowHost::Impl::~Impl() {
    // The work of a lost connection belongs to the program around this host.
    if (connectionLostHandled) {
        X11ConnectionLoss::install(nullptr);
    }
    // Views must not keep touches that will never end, nor call back into a host that is gone.
    touches.cancelAll();
    presenter.reset();
    xcb_destroy_window(connection.get(), xWindow);
    xcb_flush(connection.get());
}

void X11WindowHost::Impl::followWindowSize(CGSize size, bool personsChoice) {
    // A minimised window may report no size; it keeps the picture it had.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    fittedWindow = size;
    fittedLayout = layoutSize();
    fit = zoomRule.fit(fittedLayout, size);
    if (personsChoice) {
        zoom = WindowZoom::clamped(fit.zoom);
    }
    presenter->setWindowSize(static_cast<int>(size.width), static_cast<int>(size.height));
    loop.setScale(fit.drawingScale);
    presenter->exposeAll();
    loop.setNeedsRedraw();
}

void X11WindowHost::Impl::updateFrameRate() {
    const X11Monitors monitors(connection);
    loop.setFramesPerSecond(monitors.refreshRate(windowMonitor()).value_or(60));
}

void X11WindowHost::Impl::resize(int width, int height) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height)};
    lastResize = xcb_configure_window(connection.get(), xWindow,
                                      XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values)
                     .sequence;
    windowWidth = width;
    windowHeight = height;
}

void X11WindowHost::Impl::flush() {
    if (xcb_flush(connection.get()) <= 0) {
        loseConnection();
    }
}

void X11WindowHost::Impl::loseConnection() {
    if (connectionLostHandled) {
        X11ConnectionLoss::lose();
    }
    loop.quit(1);
}

X11WindowHost::X11WindowHost(std::shared_ptr<UIWindow> window, Options options)
    : impl_(std::make_unique<Impl>(std::move(window), std::move(options))) {}

X11WindowHost::~X11WindowHost() = default;

bool X11WindowHost::Impl::showPicture(const FrameCache::Picture& picture) {
    if (presenter->framesDrawn() > 0 || !presenter->showPicture(picture)) {
        return false;
    }
    flush();
    return true;
}

std::optional<FrameCache::Picture> X11WindowHost::Impl::shownPicture() const {
    return presenter->shownPicture();
}

std::pair<int, int> X11WindowHost::Impl::pixelSize() const {
    return presenter->surfaceSize();
}

void X11WindowHost::Impl::setFirstFrameHandler(FirstFrameHandler handler) {
    firstFrame.setHandler(std::move(handler));
}

const std::shared_ptr<UIWindow>& X11WindowHost::window() const {
    return impl_->loop.window();
}

void X11WindowHost::setInput(WindowInput input) {
    Impl& host = *impl_;
    host.input = std::move(input);
    // A bottom panel on a monitor narrower than the keyboard was laid out for the monitor
    // while the host was made, before any handler: that size is told now.
    if (host.input.resized && host.layoutSize().width != host.keyboardWidth) {
        host.input.resized(host.layoutSize());
    }
}

bool X11WindowHost::addShortcut(const std::string& keys, Action action) {
    return impl_->shortcuts.add(keys, std::move(action));
}

void X11WindowHost::setWaitSource(WaitSource source) {
    impl_->source.setSource(std::move(source));
}

WindowClipboard* X11WindowHost::clipboard() {
    return impl_.get();
}

WindowFocusLoan* X11WindowHost::focusLoan() {
    // Only a panel lends: a desktop window takes the focus as any window does.
    return impl_->options.panel ? impl_.get() : nullptr;
}

KeptPictureSurface* X11WindowHost::keptPicture() {
    return impl_.get();
}

bool X11WindowHost::Impl::borrow() {
    if (!focusLoan.take(connection, xWindow)) {
        return false;
    }
    textInput.setActive(true);
    return true;
}

bool X11WindowHost::Impl::giveBack() {
    textInput.setActive(false);
    return focusLoan.giveBack(connection);
}

const std::string& X11WindowHost::panelFailure() const {
    return impl_->panelFailure;
}

bool X11WindowHost::Impl::setText(const std::string& text) {
    const bool set = clipboard->set(text, lastInputTime);
    flush();
    return set;
}

WindowClipboard::HandOver X11WindowHost::Impl::handOver() {
    if (!clipboard->owned()) {
        return HandOver::Nothing;
    }
    return X11ClipboardHandOver::run(connection, xWindow, *clipboard,
                                     kClipboardHandOverMilliseconds);
}

CGFloat X11WindowHost::drawingScale() const {
    return impl_->loop.scale();
}

CGPoint X11WindowHost::screenOrigin() const {
    const PanelPlacement::Rect place = impl_->placeOnScreen();
    return CGPointMake(place.x, place.y);
}

std::optional<WindowHost::Place> X11WindowHost::place() const {
    const Impl& host = *impl_;
    if (host.options.placement == Options::Placement::Bottom || isHidden()) {
        return std::nullopt;
    }
    const X11Monitors monitors(host.connection);
    const PanelPlacement::Rect& bounds = monitors.bounds().at(host.windowMonitor());
    // The frame's corner: a window manager puts the frame where a new window asks to be,
    // so that the window opens again where it was left and does not creep by its frame.
    const PanelPlacement::Rect frame = host.frame();
    return Place{CGPointMake(frame.x, frame.y), bounds.width, bounds.height};
}

CGFloat X11WindowHost::zoom() const {
    return impl_->zoom;
}

void X11WindowHost::setZoom(CGFloat zoom) {
    Impl& host = *impl_;
    const CGFloat wanted = WindowZoom::clamped(zoom);
    const CGSize size = host.zoomRule.windowSize(host.layoutSize(), wanted);
    host.zoom = wanted;
    const int width = pointsOf(size.width);
    const int height = pointsOf(size.height);
    if (width == host.windowWidth && height == host.windowHeight) {
        return;
    }
    // A maximised window keeps its size until it is restored.
    xcb_ewmh_connection_t& ewmh = host.connection.ewmh();
    xcb_ewmh_request_change_wm_state(&ewmh, host.connection.screenNumber(), host.xWindow,
                                     XCB_EWMH_WM_STATE_REMOVE, ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                                     ewmh._NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    host.resize(width, height);
    // The keyboard fills the size asked for at once; the server's word on the size, which
    // a window manager may change, follows.
    host.followWindowSize(CGSizeMake(width, height), false);
    host.flush();
}

void X11WindowHost::hide() {
    Impl& host = *impl_;
    if (isHidden()) {
        return;
    }
    // A key's action may be hiding the window while its touch is being handled: the
    // touches end before the next frame rather than under the hand of the one ending now.
    host.cancelTouches = true;
    host.hidden = true;
    xcb_connection_t* c = host.connection.get();
    const std::uint32_t toRoot =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (host.options.panel) {
        // A panel is out of the taskbar, and window managers may refuse to iconify a
        // utility window: it is withdrawn until it is asked back.
        xcb_unmap_window(c, host.xWindow);
        xcb_unmap_notify_event_t unmap{};
        unmap.response_type = XCB_UNMAP_NOTIFY;
        unmap.event = host.connection.root();
        unmap.window = host.xWindow;
        xcb_send_event(c, 0, host.connection.root(), toRoot, reinterpret_cast<const char*>(&unmap));
    } else {
        xcb_client_message_event_t iconify{};
        iconify.response_type = XCB_CLIENT_MESSAGE;
        iconify.format = 32;
        iconify.window = host.xWindow;
        iconify.type = host.connection.atom(X11Atom::WmChangeState);
        iconify.data.data32[0] = kIconicState;
        xcb_send_event(c, 0, host.connection.root(), toRoot,
                       reinterpret_cast<const char*>(&iconify));
    }
    host.flush();
}

void X11WindowHost::show() {
    Impl& host = *impl_;
    if (host.options.panel) {
        // Raising would ask the window manager to activate the panel, and so to give it
        // the focus that it must leave where it is.
        if (host.hidden) {
            host.mapWindow();
        }
    } else {
        host.mapWindow();
        xcb_ewmh_request_change_active_window(
            &host.connection.ewmh(), host.connection.screenNumber(), host.xWindow,
            XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL, host.lastInputTime, XCB_NONE);
    }
    host.presenter->exposeAll();
    host.loop.setNeedsRedraw();
    host.flush();
}

bool X11WindowHost::isHidden() const {
    return impl_->hidden;
}

bool X11WindowHost::isActive() const {
    return impl_->focused;
}

int X11WindowHost::run() {
    return impl_->loop.run([this] { return impl_->step(true); });
}

void X11WindowHost::quit(int status) {
    impl_->loop.quit(status);
}

void X11WindowHost::requestQuit() {
    // Any thread: the loop sees the request at its next step, and its wait ends now.
    impl_->quitRequested = true;
    impl_->source.wake();
}

void X11WindowHost::setConnectionLostHandler(Action work) {
    impl_->connectionLostHandled = static_cast<bool>(work);
    X11ConnectionLoss::install(std::move(work));
}

bool X11WindowHost::isRunning() const {
    return impl_->loop.isRunning();
}
