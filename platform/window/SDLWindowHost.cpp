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
#include "window/X11PanelHints.h"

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

void SDLWindowHost::giveWayAfterTyping() {
    HostFrameLoop::giveWay();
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
