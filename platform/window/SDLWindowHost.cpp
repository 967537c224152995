#include "window/SDLWindowHost.h"

#include <SDL.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "uikit/UIWindow.h"
#include "window/HostFrameLoop.h"
#include "window/PointerTouches.h"
#include "window/SDLFramePresenter.h"
#include "window/SDLShortcutTable.h"
#include "window/SDLTextInput.h"
#include "window/SDLVideoSubsystem.h"
#include "window/WheelScrolling.h"
#include "window/WindowZoom.h"
#include "window/X11ClipboardHandOver.h"
#include "window/X11ConnectionLoss.h"
#include "window/X11DisplayConnection.h"
#include "window/X11FocusLoan.h"
#include "window/X11PanelHints.h"

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// Where the window system gives no descriptor to wait on, the wait for input is cut into
// slices of this many milliseconds, with the wait source served between them.
constexpr int kSourceSliceMilliseconds = 10;
// How long the end of the program waits for the clipboard manager to copy the clipboard.
constexpr int kClipboardHandOverMilliseconds = 2000;

int pointsOf(CGFloat length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

}  // namespace

struct SDLWindowHost::Impl {
    Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions);
    ~Impl();

    SDL_Window* createWindow() const;
    bool step(bool pace);
    void waitForNextFrame(std::int64_t frameStart);
    void waitForInputServingSource(int timeout);
    void waitForFrameTime(const HostFrameLoop::Wait& wait, bool serving, bool& served);
    void handleQueuedEvents();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void reportPointer(const SDL_Event& event);
    void handleWheel(const SDL_MouseWheelEvent& event);
    CGPoint fingerPoint(const SDL_TouchFingerEvent& event) const;
    // The point of the UIWindow under a place in the desktop window.
    CGPoint pointAt(int x, int y) const { return fit.pointAt(CGPointMake(x, y)); }
    CGSize layoutSize() const { return window->bounds().size; }
    CGSize sdlWindowSize() const;
    // The keyboard fills the window's size (in its units); a size the person gave it sets
    // the zoom too.
    void followWindowSize(CGSize size, bool personsChoice);
    void updateScale();
    void updateFrameRate();

    std::shared_ptr<UIWindow> window;
    Options options;
    // How the UIWindow's fixed size fills the desktop window, and what it does now.
    WindowZoom zoomRule{options.scale, 1};
    WindowZoom::Fit fit;
    CGSize fittedLayout = CGSizeZero;
    CGSize fittedWindow = CGSizeZero;
    CGFloat zoom = WindowZoom::clamped(options.zoom);
    HostFrameLoop loop{window};
    SDLVideoSubsystem video{options.panel};
    std::unique_ptr<SDL_Window, WindowDeleter> sdlWindow;
    SDLFramePresenter presenter;
    PointerTouches touches;
    SDLShortcutTable shortcuts;
    ResizeHandler resizeHandler;
    PointerHandler pointerHandler;
    SDLTextInput textInput;
    std::string panelFailure;
    X11FocusLoan focusLoan;
    WaitSourceServer source;
    bool connectionLostHandled = false;
    // Whether this host put text on the clipboard, which it then serves until it goes.
    bool clipboardSet = false;
    // Touches to end before the next frame, as the window was hidden under them.
    bool cancelTouches = false;
    FirstFrameHandler firstFrameHandler;
    // Whether input was handled before the first frame reached the window.
    bool inputBeforeFirstFrame = false;
};

SDLWindowHost::Impl::Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions)
    : window(std::move(uiWindow)),
      options(std::move(hostOptions)),
      sdlWindow(createWindow()),
      presenter(sdlWindow.get()),
      touches(*window) {
    // Where the window system scales the output itself, a unit of the window is several
    // pixels, and that scale wins when it is larger than the desktop's, so that the picture
    // is never blurred by upscaling.
    const CGFloat ratio = presenter.outputPixelsPerPoint();
    if (ratio != 1) {
        zoomRule = WindowZoom(std::max(options.scale, ratio), ratio);
        const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
        SDL_SetWindowSize(sdlWindow.get(), pointsOf(size.width), pointsOf(size.height));
    }
    if (options.resizable) {
        const CGSize least = zoomRule.minimumWindowSize(layoutSize());
        SDL_SetWindowMinimumSize(sdlWindow.get(), pointsOf(least.width), pointsOf(least.height));
    }
    // The window manager may not have granted the size asked for; the keyboard fills what
    // it granted, without taking that for the person's zoom.
    followWindowSize(sdlWindowSize(), false);
    updateFrameRate();
    window->makeKeyAndVisible();
    if (options.panel) {
        // The window was made hidden, so that the window manager first sees it as a panel.
        X11PanelHints::show(sdlWindow.get(), panelFailure);
    }
}

SDL_Window* SDLWindowHost::Impl::createWindow() const {
    const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.panel) {
        flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                 SDL_WINDOW_HIDDEN;
    }
    SDL_Window* created =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         pointsOf(size.width), pointsOf(size.height), flags);
    if (!created) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    return created;
}

SDLWindowHost::Impl::~Impl() {
    // The work of a lost connection belongs to the program around this host.
    if (connectionLostHandled) {
        X11ConnectionLoss::install(nullptr);
    }
    // Views must not keep touches that will never end, nor call back into a host that is gone.
    touches.cancelAll();
}

CGSize SDLWindowHost::Impl::sdlWindowSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow.get(), &width, &height);
    return CGSizeMake(width, height);
}

void SDLWindowHost::Impl::followWindowSize(CGSize size, bool personsChoice) {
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
    loop.setScale(fit.drawingScale);
    presenter.exposeAll();
    loop.setNeedsRedraw();
}

void SDLWindowHost::Impl::updateScale() {
    const CGFloat ratio = presenter.outputPixelsPerPoint();
    if (ratio == zoomRule.pixelsPerUnit()) {
        return;
    }
    // The window moved to an output that the window system scales otherwise: the same
    // units now hold other pixels.
    zoomRule.setPixelsPerUnit(ratio);
    followWindowSize(fittedWindow, false);
}

void SDLWindowHost::Impl::updateFrameRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(sdlWindow.get());
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    loop.setFramesPerSecond(rate);
}

CGPoint SDLWindowHost::Impl::fingerPoint(const SDL_TouchFingerEvent& event) const {
    // Fingers come in fractions of the window's size.
    return fit.pointAt(CGPointMake(event.x * fittedWindow.width, event.y * fittedWindow.height));
}

void SDLWindowHost::Impl::handleWheel(const SDL_MouseWheelEvent& event) {
    if (event.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // A touchpad gives fractions of a step. Where the desktop reports its natural scrolling
    // setting by flipped values, they are taken as they come: the content follows the
    // user's setting.
    WheelScrolling::scroll(*window, pointAt(event.mouseX, event.mouseY), event.preciseX,
                           event.preciseY);
}

void SDLWindowHost::Impl::handleKey(const SDL_KeyboardEvent& event) {
    if (textInput.handleKey(event)) {
        return;
    }
    if (event.repeat) {
        return;
    }
    if (shortcuts.handleKey(event.keysym.sym, event.keysym.mod)) {
        return;
    }
    if (event.keysym.sym == SDLK_ESCAPE) {
        loop.stop();
    }
}

void SDLWindowHost::Impl::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateScale();
            followWindowSize(CGSizeMake(event.data1, event.data2), true);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            updateScale();
            updateFrameRate();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            presenter.exposeAll();
            loop.setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focusLoan.forget();
            touches.cancelAll();
            NSNotificationCenter::defaultCenter().postNotificationNameObject(
                UIApplicationWillResignActiveNotification, nullptr);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            loop.stop();
            break;
        default:
            break;
    }
}

void SDLWindowHost::Impl::reportPointer(const SDL_Event& event) {
    if (!pointerHandler) {
        return;
    }
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && event.motion.state == 0) {
                pointerHandler(PointerActivity::Hovered, pointAt(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            pointerHandler(PointerActivity::Pressed, CGPointZero);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                pointerHandler(PointerActivity::Released, CGPointZero);
            }
            break;
        case SDL_FINGERUP:
            pointerHandler(PointerActivity::Released, CGPointZero);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pointerHandler(PointerActivity::Left, CGPointZero);
            }
            break;
        default:
            break;
    }
}

void SDLWindowHost::Impl::handleEvent(const SDL_Event& event) {
    reportPointer(event);
    if (presenter.framesDrawn() == 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT:
            case SDL_MOUSEWHEEL:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                inputBeforeFirstFrame = true;
                break;
            case SDL_MOUSEMOTION:
                // A pointer that only passes over the window (as the window maps under it)
                // shows a tooltip only after a pause, never in the first frame.
                inputBeforeFirstFrame = inputBeforeFirstFrame || event.motion.state != 0;
                break;
            default:
                break;
        }
    }
    switch (event.type) {
        case SDL_QUIT:
            loop.stop();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            textInput.handleText(event.text);
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event.wheel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                touches.mouseDown(pointAt(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                touches.mouseMoved(pointAt(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                touches.mouseUp(pointAt(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
            touches.fingerDown({event.tfinger.touchId, event.tfinger.fingerId},
                               fingerPoint(event.tfinger));
            break;
        case SDL_FINGERMOTION:
            touches.fingerMoved({event.tfinger.touchId, event.tfinger.fingerId},
                                fingerPoint(event.tfinger));
            break;
        case SDL_FINGERUP:
            touches.fingerUp({event.tfinger.touchId, event.tfinger.fingerId},
                             fingerPoint(event.tfinger));
            break;
        default:
            break;
    }
}

bool SDLWindowHost::Impl::step(bool pace) {
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
    SDL_Event event;
    while (loop.isRunning() && SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    if (!loop.isRunning()) {
        return false;
    }
    if (cancelTouches) {
        cancelTouches = false;
        touches.cancelAll();
    }
    // Timers, display links, animations, layout, and the display stage, which marks the
    // window for drawing when something in it changed.
    NSRunLoop::mainRunLoop().runFrame();
    if (loop.takeRedraw()) {
        // The UIWindow may have been given another size since the last frame.
        const CGSize layout = layoutSize();
        if (layout.width != fittedLayout.width || layout.height != fittedLayout.height) {
            followWindowSize(fittedWindow, false);
        }
        // A frame that could not reach the window is tried again at the next refresh, so
        // that its pixels do not stay stale until something else changes.
        const bool first = presenter.framesDrawn() == 0;
        if (!presenter.present(*window, loop.scale(), fit.pixelX, fit.pixelY) &&
            presenter.wantsToShow()) {
            loop.setNeedsRedraw();
        }
        if (first && presenter.framesDrawn() > 0 && firstFrameHandler) {
            const FirstFrameHandler handler = std::move(firstFrameHandler);
            firstFrameHandler = nullptr;
            handler(inputBeforeFirstFrame);
        }
    }
    if (pace && loop.isRunning()) {
        waitForNextFrame(start);
    }
    return loop.isRunning();
}

void SDLWindowHost::Impl::handleQueuedEvents() {
    SDL_Event event;
    while (loop.isRunning() && SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

// Until the next frame's time, input is handled as it comes: a click on a key types when
// the button goes up, not at the next refresh. What it changes on screen waits for the
// frame, which keeps its pace.
void SDLWindowHost::Impl::waitForFrameTime(const HostFrameLoop::Wait& wait, bool serving,
                                           bool& served) {
    const X11DisplayConnection display(sdlWindow.get());
    for (int rest = wait.millisecondsLeft(); rest > 0 && loop.isRunning();
         rest = wait.millisecondsLeft()) {
        if (!serving) {
            if (SDL_WaitEventTimeout(nullptr, rest)) {
                handleQueuedEvents();
            }
            continue;
        }
        // Events that the connection already read are not seen by waiting on it.
        if (display.hasQueuedEvents() ||
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            handleQueuedEvents();
        }
        source.serve(rest, display.descriptor());
        served = true;
        handleQueuedEvents();
    }
}

void SDLWindowHost::Impl::waitForNextFrame(std::int64_t frameStart) {
    const HostFrameLoop::Wait wait = loop.nextWait(frameStart);
    const bool serving = source.serving();
    bool served = false;
    if (wait.inputTimeout) {
        if (serving) {
            waitForInputServingSource(*wait.inputTimeout);
            served = true;
        } else {
            // The event stays queued for the next frame; only the wait ends.
            SDL_WaitEventTimeout(nullptr, *wait.inputTimeout);
        }
    }
    waitForFrameTime(wait, serving, served);
    if (serving && !served) {
        source.serve(0);
    }
}

void SDLWindowHost::Impl::waitForInputServingSource(int timeout) {
    const X11DisplayConnection display(sdlWindow.get());
    if (display.descriptor() < 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        for (;;) {
            // What the source did may want a frame (or end the loop).
            if (source.serve(0) || !loop.isRunning() || loop.needsRedraw()) {
                return;
            }
            int slice = kSourceSliceMilliseconds;
            if (timeout >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                slice = static_cast<int>(std::clamp<std::int64_t>(left, 0, slice));
            }
            if (SDL_WaitEventTimeout(nullptr, slice) || slice < kSourceSliceMilliseconds) {
                return;
            }
        }
    }
    // Events that the connection already read are not seen by waiting on it; the window
    // system's own queue neither.
    if (display.hasQueuedEvents() ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        source.serve(0);
        return;
    }
    source.serve(timeout, display.descriptor());
}

SDLWindowHost::SDLWindowHost(std::shared_ptr<UIWindow> window, Options options)
    : impl_(std::make_unique<Impl>(std::move(window), std::move(options))) {}

SDLWindowHost::~SDLWindowHost() = default;

bool SDLWindowHost::showKeptPicture(const FrameCache::Picture& picture) {
    return impl_->presenter.framesDrawn() == 0 && impl_->presenter.showPicture(picture);
}

std::optional<FrameCache::Picture> SDLWindowHost::shownPicture() const {
    return impl_->presenter.surfacePicture();
}

std::pair<int, int> SDLWindowHost::surfaceSize() const {
    return impl_->presenter.surfaceSize();
}

void SDLWindowHost::setFirstFrameHandler(FirstFrameHandler handler) {
    impl_->firstFrameHandler = std::move(handler);
}

const std::shared_ptr<UIWindow>& SDLWindowHost::window() const {
    return impl_->loop.window();
}

void SDLWindowHost::setResizeHandler(ResizeHandler handler) {
    impl_->resizeHandler = std::move(handler);
}

void SDLWindowHost::setPointerHandler(PointerHandler handler) {
    impl_->pointerHandler = std::move(handler);
}

bool SDLWindowHost::addShortcut(const std::string& keys, Action action) {
    return impl_->shortcuts.add(keys, std::move(action));
}

void SDLWindowHost::setTextInputHandler(TextInputHandler handler) {
    impl_->textInput.setTextHandler(std::move(handler));
}

void SDLWindowHost::setEditingKeyHandler(EditingKeyHandler handler) {
    impl_->textInput.setEditingKeyHandler(std::move(handler));
}

void SDLWindowHost::setWaitSource(WaitSource source) {
    impl_->source.setSource(std::move(source));
}

bool SDLWindowHost::borrowKeyboardFocus() {
    return impl_->options.panel && impl_->focusLoan.take(impl_->sdlWindow.get());
}

bool SDLWindowHost::returnKeyboardFocus() {
    return impl_->focusLoan.giveBack(impl_->sdlWindow.get());
}

const std::string& SDLWindowHost::panelFailure() const {
    return impl_->panelFailure;
}

bool SDLWindowHost::setClipboardText(const std::string& text) {
    const bool set = SDL_SetClipboardText(text.c_str()) == 0;
    impl_->clipboardSet = impl_->clipboardSet || set;
    return set;
}

WindowHost::ClipboardHandOver SDLWindowHost::handOverClipboard() {
    if (!impl_->clipboardSet) {
        return ClipboardHandOver::Nothing;
    }
    return X11ClipboardHandOver::run(impl_->sdlWindow.get(), kClipboardHandOverMilliseconds,
                                     [] { SDL_PumpEvents(); });
}

CGFloat SDLWindowHost::drawingScale() const {
    return impl_->loop.scale();
}

CGPoint SDLWindowHost::screenOrigin() const {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(impl_->sdlWindow.get(), &x, &y);
    return CGPointMake(x, y);
}

CGFloat SDLWindowHost::zoom() const {
    return impl_->zoom;
}

void SDLWindowHost::setZoom(CGFloat zoom) {
    const CGFloat wanted = WindowZoom::clamped(zoom);
    const CGSize size = impl_->zoomRule.windowSize(impl_->layoutSize(), wanted);
    const CGSize current = impl_->sdlWindowSize();
    impl_->zoom = wanted;
    if (size.width == current.width && size.height == current.height) {
        return;
    }
    // A maximised window keeps its size until it is restored.
    SDL_RestoreWindow(impl_->sdlWindow.get());
    SDL_SetWindowSize(impl_->sdlWindow.get(), pointsOf(size.width), pointsOf(size.height));
}

void SDLWindowHost::hide() {
    if (isHidden()) {
        return;
    }
    // A key's action may be hiding the window while its touch is being handled: the
    // touches end before the next frame rather than under the hand of the one ending now.
    impl_->cancelTouches = true;
    if (impl_->options.panel) {
        // A panel is out of the taskbar, and window managers may refuse to iconify a
        // utility window: it leaves the screen until it is asked back.
        SDL_HideWindow(impl_->sdlWindow.get());
    } else {
        SDL_MinimizeWindow(impl_->sdlWindow.get());
    }
}

void SDLWindowHost::show() {
    SDL_Window* window = impl_->sdlWindow.get();
    if (impl_->options.panel) {
        // Raising would ask the window manager to activate the panel, and so to give it
        // the focus that it must leave where it is.
        if ((SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0) {
            std::string whyNot;
            X11PanelHints::show(window, whyNot);
        }
    } else {
        SDL_ShowWindow(window);
        SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
    impl_->presenter.exposeAll();
    impl_->loop.setNeedsRedraw();
}

bool SDLWindowHost::isHidden() const {
    return (SDL_GetWindowFlags(impl_->sdlWindow.get()) &
            (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

int SDLWindowHost::run() {
    return impl_->loop.run([this] { return impl_->step(true); });
}

void SDLWindowHost::quit(int status) {
    impl_->loop.quit(status);
}

void SDLWindowHost::requestQuit() {
    // The video system's queue takes events from any thread and wakes the loop's wait.
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    impl_->source.wake();
}

void SDLWindowHost::setConnectionLostHandler(Action work) {
    impl_->connectionLostHandled = static_cast<bool>(work);
    X11ConnectionLoss::install(std::move(work));
}

bool SDLWindowHost::isRunning() const {
    return impl_->loop.isRunning();
}

bool SDLWindowHost::runFrames(int count) {
    return impl_->loop.runFrames(count, [this] { return impl_->step(false); });
}

int SDLWindowHost::framesDrawn() const {
    return impl_->presenter.framesDrawn();
}

BitmapCanvas::Pixel SDLWindowHost::lastFramePixel(CGPoint point) const {
    return impl_->presenter.pixelAtPoint(point);
}

BitmapCanvas::Pixel SDLWindowHost::presentedPixel(CGPoint point) const {
    return impl_->presenter.presentedPixelAtPoint(point);
}

CGSize SDLWindowHost::windowSize() const {
    return impl_->sdlWindowSize();
}
