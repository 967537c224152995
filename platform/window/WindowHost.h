#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/CGGeometry.h"
#include "window/WaitSourceServer.h"
#include "window/WindowInput.h"

class KeptPictureSurface;
class UIWindow;
class WindowClipboard;
class WindowFocusLoan;

// Shows a UIWindow on the desktop and plays the device around it: the frame loop on the
// machine's clock, the pointer as one finger, touch screens as fingers, the window's size
// and place. The program talks to its host through this, whichever window system the host
// speaks (X11WindowHost in a desktop window, WaylandWindowHost as a compositor's panel);
// what only some window systems offer (the clipboard, a loan of the keyboard focus, kept
// pictures) is a capability of its own, which a host answers or not.
//
// The main run loop must run on a real clock before a host is made (and before the views
// that schedule work on it): NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>()).
// Only one host exists at a time.
class WindowHost {
public:
    // What every host is made with; each host's own Options adds what only it has.
    struct Options {
        // The desktop's pixels per point (see DesktopScaleRule), at which the window first
        // opens. The display's own scale wins when it is larger, so that the picture is
        // never blurred by upscaling.
        CGFloat scale = 1;
        // The person's zoom over that scale, kept from the last run (see WindowZoom).
        CGFloat zoom = 1;
    };

    using PointerActivity = WindowInput::PointerActivity;
    using Action = std::function<void()>;
    // Something besides input that the frame loop waits on and serves on the main thread,
    // such as another library's event loop. Before each wait, prepare names the
    // descriptors to wait on and answers the longest wait in milliseconds (0: it has work
    // now; -1: no limit); after the wait, dispatch gets them back with the events found.
    // Every frame makes at least one such round, so the source is served while frames run
    // too, and an idle window sleeps until input, the run loop's work or the source wakes it.
    using WaitSource = WaitSourceServer::Source;

    virtual ~WindowHost() = default;

    virtual const std::shared_ptr<UIWindow>& window() const = 0;

    // Where the window's events go from now on; a resize that came while the host was made
    // is told at once.
    virtual void setInput(WindowInput input) = 0;
    // A key with modifiers, written like "ctrl+d", "ctrl+shift+c" or "f5" (modifiers ctrl,
    // shift, alt and gui, in any case and order, then one key name; "plus", "minus",
    // "equals", "kp_plus", "kp_minus" and "kp_0" name the keys whose own names would not
    // do). Later registrations of the same keys replace earlier ones. False, with nothing
    // registered, when the text names no key or an unknown modifier, or when the host
    // takes no keys at all.
    virtual bool addShortcut(const std::string& keys, Action action) = 0;
    virtual void setWaitSource(WaitSource source) = 0;

    // The capabilities this host offers; none where it does not. Each lives as long as
    // the host.
    virtual WindowClipboard* clipboard() { return nullptr; }
    virtual WindowFocusLoan* focusLoan() { return nullptr; }
    virtual KeptPictureSurface* keptPicture() { return nullptr; }

    // Why the panel could not be kept from taking the focus; empty when it was (or when
    // the window is no panel).
    virtual const std::string& panelFailure() const = 0;

    // Pixels per point of the drawing now.
    virtual CGFloat drawingScale() const = 0;
    // Where the window's top-left corner lies on the desktop, in the desktop's pixels; the
    // desktop's corner where the window system does not tell (a Wayland surface).
    virtual CGPoint screenOrigin() const { return CGPointZero; }
    // Where the window lies on its monitor now, for the next start to open there: the top
    // left corner of its frame and the monitor's size, in the window system's units. None
    // where the window's place is not the person's (a panel along the screen's edge).
    struct Place {
        CGPoint origin = CGPointZero;
        int screenWidth = 0;
        int screenHeight = 0;
    };
    virtual std::optional<Place> place() const { return std::nullopt; }
    // The zoom the window shows the keyboard at now, over the desktop's scale; 1 where the
    // window system gives the size (a panel).
    virtual CGFloat zoom() const = 0;
    // Makes the window the size of the keyboard at the zoom; nothing where the window
    // system gives the size.
    virtual void setZoom(CGFloat zoom) = 0;

    // Takes the keyboard off the desktop (the next keyboard was chosen, or the keyboard was
    // toggled away) and brings it back. Each host says how (a window is iconified, say).
    virtual void hide() = 0;
    virtual void show() = 0;
    // Whether the keyboard is off the desktop now.
    virtual bool isHidden() const = 0;
    // Whether the keyboard, shown, lies beneath a full-screen window, which show() brings it
    // above until that window ends (a compositor's panel); false where the host cannot tell.
    virtual bool isCovered() const { return false; }
    // Whether the window has the computer's keyboard now (a screen reader follows the
    // active window); never for a panel, which leaves the focus where it is.
    virtual bool isActive() const { return false; }

    // Runs the frame loop until the window is closed or quit() is called, and answers the
    // exit status. Frames run at the display's rate while display links or animations run
    // or the window waits to be drawn; otherwise the loop sleeps until input arrives or the
    // run loop's next work is due (see FrameLoopPacing).
    virtual int run() = 0;
    // Ends the loop after the current frame with the status.
    virtual void quit(int status = 0) = 0;
    // Ends the loop as closing the window does. Any thread may call it (the watcher of the
    // signals that end the program, say), while the host lives.
    virtual void requestQuit() = 0;
    // Work to do when the connection to the display server is lost; the window is gone with
    // the server, so the work must not use it. The X11 host ends the process after the work;
    // the Wayland host ends its loop with status 1.
    virtual void setConnectionLostHandler(Action work) = 0;
    virtual bool isRunning() const = 0;
};
