/*
 * Takes each queued input event and routes it, one at a time, through handleEvent. That method
 * first reports pointer activity and notes the event for the first-frame tracker, then dispatches
 * by type: window events go to handleWindowEvent, keys to handleKey, and text, wheel, mouse and
 * finger events to the text input, wheel scrolling and touches. Mouse points are mapped through
 * pointAt and fingers through fingerPoint, both in layout points under the current fit. Mouse
 * events that carry SDL_TOUCH_MOUSEID are made by the video system from a touch, so they are
 * dropped wherever fingers already count that touch.
 */
#include <SDL.h>

#include "foundation/NSNotificationCenter.h"
#include "window/SDLWindowHostImpl.h"
#include "window/WheelScrolling.h"

// The desktop window's input: pointer, touch, wheel, keys, text and the window's own events.

CGPoint SDLWindowHost::Impl::fingerPoint(const SDL_TouchFingerEvent& event) const {
    // Fingers come in fractions of the window's size.
    return fit.pointAt(CGPointMake(event.x * fittedWindow.width, event.y * fittedWindow.height));
}

void SDLWindowHost::Impl::handleWheel(const SDL_MouseWheelEvent& event) {
    // Wheel steps made from a touch are skipped; the finger events for that touch already move the
    // content.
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
    // Text input sees the key first, repeats included, because its editing keys repeat while held.
    if (textInput.handleKey(event)) {
        return;
    }
    // A held key's repeats never fire a shortcut or Escape again.
    if (event.repeat) {
        return;
    }
    // A shortcut that claims a key keeps it from reaching the Escape check below.
    if (shortcuts.handleKey(event.keysym.sym, event.keysym.mod)) {
        return;
    }
    if (event.keysym.sym == SDLK_ESCAPE) {
        loop.stop();
    }
}

void SDLWindowHost::Impl::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        // The scale is updated first, so the new fit uses the new output's pixels per unit; true
        // makes the zoom follow the size the person dragged to.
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
            // keepFrameOnScreen clears placedAtKeptPlace, so only the first exposure after opening
            // at a kept place corrects the frame.
            if (placedAtKeptPlace) {
                keepFrameOnScreen();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // With the focus gone, no focus loan is kept, touches that will get no release end
            // now, and observers learn that the application resigns active.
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
            // A motion with state 0 has no button held, which counts as hovering; drags go to the
            // touches only.
            if (event.motion.which != SDL_TOUCH_MOUSEID && event.motion.state == 0) {
                pointerHandler(PointerActivity::Hovered, pointAt(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                const CGPoint point = pointAt(event.button.x, event.button.y);
                pointerHandler(PointerActivity::Pressed, point);
                if (event.button.button == SDL_BUTTON_RIGHT) {
                    pointerHandler(PointerActivity::SecondaryPressed, point);
                }
            }
            break;
        case SDL_FINGERDOWN:
            pointerHandler(PointerActivity::Pressed, fingerPoint(event.tfinger));
            break;
        case SDL_MOUSEBUTTONUP:
            // Only the left button ends a press, matching the one button that starts a touch.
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
    // The pointer handler hears of a press before the touches act on it, and sees events the
    // switch below ignores.
    reportPointer(event);
    firstFrame.noteEvent(event);
    switch (event.type) {
        case SDL_QUIT:
            loop.stop();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_DISPLAYEVENT:
            // A monitor turned, came or went: a bottom panel finds its edge again.
            followMonitors();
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

void SDLWindowHost::Impl::handleQueuedEvents() {
    SDL_Event event;
    // Once an event stops the loop, the rest stay queued and are not handled.
    while (loop.isRunning() && SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}
