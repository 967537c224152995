#pragma once

// The state of an SDLWindowHost, shared by the files that define its parts: its window and
// sizing (SDLWindowHost.cpp), its input (SDLWindowHostEvents.cpp) and its frame loop and
// waits (SDLWindowHostFrames.cpp). Only those include it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "uikit/UIWindow.h"
#include "window/HostFrameLoop.h"
#include "window/PanelPlacement.h"
#include "window/PointerTouches.h"
#include "window/SDLFirstFrameWatch.h"
#include "window/SDLFramePresenter.h"
#include "window/SDLShortcutTable.h"
#include "window/SDLTextInput.h"
#include "window/SDLVideoSubsystem.h"
#include "window/SDLWindowHost.h"
#include "window/WaitSourceServer.h"
#include "window/WindowZoom.h"
#include "window/X11FocusLoan.h"

struct SDLWindowHost::Impl {
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };

    Impl(std::shared_ptr<UIWindow> uiWindow, Options hostOptions);
    ~Impl();

    SDL_Window* createWindow();
    // Where the window opens, for a window the window manager places: where it was left
    // on a monitor of the size of the one it was left on, kept on that monitor.
    std::optional<PanelPlacement::Rect> keptPlace(CGSize size) const;
    // Where a bottom panel goes: along the bottom of the work area of the monitor (of the
    // one with the pointer before it shows), as wide as the keyboard or the monitor, for
    // which the keyboard is laid out then; none where the monitor cannot be told.
    std::optional<PanelPlacement::Rect> placeAlongBottom(std::optional<int> display);
    // Puts a bottom panel along its monitor's edge again, and keeps its band free of
    // windows, when the monitors changed.
    void followMonitors();
    // Moves a window that opened at a kept place onto its monitor, frame and all, once the
    // window manager has framed it.
    void keepFrameOnScreen();
    // The window's frame on the screen: the window with the borders the window manager
    // gave it.
    PanelPlacement::Rect frame() const;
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
    // The keyboard's own width, which a bottom panel has where the monitor is as wide.
    CGFloat keyboardWidth = window->bounds().size.width;
    // Where a bottom panel lies, once placed (made before the window, which createWindow()
    // places).
    std::optional<PanelPlacement::Rect> bottomPlace;
    // Whether the window opened at a kept place, whose frame is yet to be seen on the screen.
    bool placedAtKeptPlace = false;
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
    SDLFirstFrameWatch firstFrame;
};
