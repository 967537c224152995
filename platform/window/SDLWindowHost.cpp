#include "window/SDLWindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "window/SDLWindowHostImpl.h"
#include "window/WindowZoom.h"
#include "window/X11ClipboardHandOver.h"
#include "window/X11ConnectionLoss.h"
#include "window/X11DockPanel.h"
#include "window/X11PanelHints.h"
#include "window/X11WindowGroup.h"
#include "window/X11WindowPlace.h"

// The desktop window itself, its size and zoom, and what the host offers the program. Its
// input is handled in SDLWindowHostEvents.cpp, its frames and waits in
// SDLWindowHostFrames.cpp.

namespace {

// How long the end of the program waits for the clipboard manager to copy the clipboard.
constexpr int kClipboardHandOverMilliseconds = 2000;

int pointsOf(CGFloat length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

}  // namespace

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
    if (bottomPlace) {
        std::string whyNot;
        X11DockPanel::dock(sdlWindow.get(), *bottomPlace, whyNot);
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

SDL_Window* SDLWindowHost::Impl::createWindow() {
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.panel) {
        flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                 SDL_WINDOW_HIDDEN;
    }
    // A panel along the screen's edge is no window to move: it has no frame, and opens at
    // its place, which may lay the keyboard out narrower.
    std::optional<PanelPlacement::Rect> place;
    if (options.placement == Options::Placement::Bottom) {
        flags |= SDL_WINDOW_BORDERLESS;
        place = placeAlongBottom(std::nullopt);
    } else {
        place = keptPlace(zoomRule.windowSize(layoutSize(), zoom));
        placedAtKeptPlace = place.has_value();
    }
    // Without a place, the window manager chooses one: the window is made hidden, so that
    // it is told that the program asks for none before it maps.
    const bool showLater = !place && (flags & SDL_WINDOW_HIDDEN) == 0;
    if (showLater) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
    SDL_Window* created =
        SDL_CreateWindow(options.title.c_str(), place ? place->x : SDL_WINDOWPOS_UNDEFINED,
                         place ? place->y : SDL_WINDOWPOS_UNDEFINED, pointsOf(size.width),
                         pointsOf(size.height), flags);
    if (!created) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    X11WindowGroup::leadOwnGroup(created);
    if (!place) {
        X11WindowPlace::leaveToWindowManager(created);
    }
    if (showLater) {
        SDL_ShowWindow(created);
    }
    return created;
}

std::optional<PanelPlacement::Rect> SDLWindowHost::Impl::keptPlace(CGSize size) const {
    if (!options.keptOrigin) {
        return std::nullopt;
    }
    // Each monitor of the size it was left on is asked, the first first; a place kept for
    // a monitor of another size is the window manager's to choose anew.
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            continue;
        }
        const std::optional<CGPoint> origin = options.keptOrigin(bounds.w, bounds.h);
        if (!origin) {
            continue;
        }
        return PanelPlacement::keptOnScreen(
            {bounds.x, bounds.y, bounds.w, bounds.h},
            {static_cast<int>(std::lround(origin->x)), static_cast<int>(std::lround(origin->y)),
             pointsOf(size.width), pointsOf(size.height)});
    }
    return std::nullopt;
}

PanelPlacement::Rect SDLWindowHost::Impl::frame() const {
    SDL_Window* handle = sdlWindow.get();
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_GetWindowBordersSize(handle, &top, &left, &bottom, &right);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(handle, &x, &y);
    SDL_GetWindowSize(handle, &width, &height);
    return {x - left, y - top, width + left + right, height + top + bottom};
}

void SDLWindowHost::Impl::keepFrameOnScreen() {
    placedAtKeptPlace = false;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdlWindow.get()), &bounds) != 0) {
        return;
    }
    const PanelPlacement::Rect framed = frame();
    const PanelPlacement::Rect kept =
        PanelPlacement::keptOnScreen({bounds.x, bounds.y, bounds.w, bounds.h}, framed);
    // The window's own place moves as its frame does.
    if (kept != framed) {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(sdlWindow.get(), &x, &y);
        SDL_SetWindowPosition(sdlWindow.get(), x + kept.x - framed.x, y + kept.y - framed.y);
    }
}

std::optional<PanelPlacement::Rect> SDLWindowHost::Impl::placeAlongBottom(
    std::optional<int> onDisplay) {
    int display = 0;
    if (onDisplay) {
        display = *onDisplay;
    } else {
        // Before it shows, the panel goes to the monitor the person works on.
        SDL_Point pointer{};
        SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
        display = std::max(0, SDL_GetPointDisplayIndex(&pointer));
    }
    SDL_Rect usable{};
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 ||
        SDL_GetDisplayBounds(display, &bounds) != 0) {
        return std::nullopt;
    }
    PanelPlacement::Rect area{usable.x, usable.y, usable.w, usable.h};
    if (bottomPlace) {
        // The work area leaves out the band the panel keeps for itself.
        area.height =
            std::min(bounds.y + bounds.h, area.y + area.height + bottomPlace->height) - area.y;
    }
    // As wide as the keyboard at its zoom, or as the monitor, for which the keyboard lays
    // itself out.
    const CGFloat height = layoutSize().height;
    const CGSize own = zoomRule.windowSize(CGSizeMake(keyboardWidth, height), zoom);
    CGFloat width = keyboardWidth;
    if (own.width > area.width) {
        width = std::max<CGFloat>(1, std::floor(area.width * keyboardWidth / own.width));
    }
    // Made while the window is made, the host tells no handler: its members are not all
    // made yet (setResizeHandler tells the size); followMonitors() tells it after.
    if (width != layoutSize().width) {
        window->setFrame(CGRectMake(0, 0, width, height));
    }
    const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
    bottomPlace = PanelPlacement::alongBottom(area, pointsOf(size.width), pointsOf(size.height));
    return *bottomPlace;
}

void SDLWindowHost::Impl::followMonitors() {
    if (!bottomPlace) {
        return;
    }
    SDL_Window* handle = sdlWindow.get();
    const CGSize before = layoutSize();
    const std::optional<PanelPlacement::Rect> panel =
        placeAlongBottom(SDL_GetWindowDisplayIndex(handle));
    if (!panel) {
        return;
    }
    const CGSize after = layoutSize();
    if (resizeHandler && (after.width != before.width || after.height != before.height)) {
        resizeHandler(after);
    }
    SDL_SetWindowSize(handle, panel->width, panel->height);
    SDL_SetWindowPosition(handle, panel->x, panel->y);
    std::string whyNot;
    X11DockPanel::dock(handle, *panel, whyNot);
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
    impl_->firstFrame.setHandler(std::move(handler));
}

const std::shared_ptr<UIWindow>& SDLWindowHost::window() const {
    return impl_->loop.window();
}

void SDLWindowHost::setResizeHandler(ResizeHandler handler) {
    Impl& host = *impl_;
    host.resizeHandler = std::move(handler);
    // A bottom panel on a monitor narrower than the keyboard was laid out for the monitor
    // while the host was made, before any handler: that size is told now.
    if (host.resizeHandler && host.layoutSize().width != host.keyboardWidth) {
        host.resizeHandler(host.layoutSize());
    }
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

std::optional<WindowHost::Place> SDLWindowHost::place() const {
    SDL_Window* window = impl_->sdlWindow.get();
    SDL_Rect bounds{};
    if (impl_->options.placement == Options::Placement::Bottom || isHidden() ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
        return std::nullopt;
    }
    // The frame's corner: a window manager puts the frame where a new window asks to be,
    // so that the window opens again where it was left and does not creep by its frame.
    const PanelPlacement::Rect frame = impl_->frame();
    return Place{CGPointMake(frame.x, frame.y), bounds.w, bounds.h};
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

bool SDLWindowHost::isActive() const {
    return (SDL_GetWindowFlags(impl_->sdlWindow.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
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
