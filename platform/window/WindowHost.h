#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/CGGeometry.h"
#include "foundation/FrameCache.h"
#include "window/TextEditingKey.h"
#include "window/WaitSourceServer.h"

class UIWindow;

// Shows a UIWindow on the desktop and plays the device around it: the frame loop on the
// machine's clock, the pointer as one finger, touch screens as fingers, the window's size
// and the clipboard. The program talks to its host through this, whichever window system
// the host speaks (X11WindowHost in a desktop window, WaylandWindowHost as a compositor's
// panel).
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

    using ResizeHandler = std::function<void(CGSize size)>;
    // What the pointer does besides being a finger, for feedback such as tooltips: it moved
    // with no button down, a button (or a finger) went down, the secondary button went down
    // (told after Pressed; it asks what the thing under the pointer is), the first button
    // went up (or a finger lifted; the desktop window tells it, for timing what a click
    // typed), or it left the window (or the window lost the focus). Points are in window
    // coordinates; Released and Left have none.
    enum class PointerActivity { Hovered, Pressed, SecondaryPressed, Released, Left };
    using PointerHandler = std::function<void(PointerActivity activity, CGPoint point)>;
    using Action = std::function<void()>;
    using TextInputHandler = std::function<void(const std::string& text)>;
    // The keys that edit a text field, repeating while held.
    using EditingKey = TextEditingKey;
    using EditingKeyHandler = std::function<void(EditingKey key)>;
    // Something besides input that the frame loop waits on and serves on the main thread,
    // such as another library's event loop. Before each wait, prepare names the
    // descriptors to wait on and answers the longest wait in milliseconds (0: it has work
    // now; -1: no limit); after the wait, dispatch gets them back with the events found.
    // Every frame makes at least one such round, so the source is served while frames run
    // too, and an idle window sleeps until input, the run loop's work or the source wakes it.
    using WaitSource = WaitSourceServer::Source;

    virtual ~WindowHost() = default;

    virtual const std::shared_ptr<UIWindow>& window() const = 0;

    // Called after the UIWindow took a new size from the window system (a panel that the
    // compositor sized), and at once when it took one while the host was made. A desktop
    // window keeps the UIWindow's size and zooms it instead.
    virtual void setResizeHandler(ResizeHandler handler) = 0;
    virtual void setPointerHandler(PointerHandler handler) = 0;

    // A key with modifiers, written like "ctrl+d", "ctrl+shift+c" or "f5" (modifiers ctrl,
    // shift, alt and gui, in any case and order, then one key name; "plus", "minus",
    // "equals", "kp_plus", "kp_minus" and "kp_0" name the keys whose own names would not
    // do). Later registrations of
    // the same keys replace earlier ones. False, with nothing registered, when the text
    // names no key or an unknown modifier, or when the host takes no keys at all.
    virtual bool addShortcut(const std::string& keys, Action action) = 0;

    // The text that the computer's keyboard types (after its input method), and the keys
    // that edit it, pressed without Ctrl, Alt or the logo key; none unless set. A panel
    // takes no text input.
    virtual void setTextInputHandler(TextInputHandler handler) = 0;
    virtual void setEditingKeyHandler(EditingKeyHandler handler) = 0;

    virtual void setWaitSource(WaitSource source) = 0;

    // A panel borrows the keyboard focus from the window that has it, for typing that goes
    // to the panel itself (the search's query): text input comes only while it is held.
    // False where the panel cannot take it (no panel, no X11, or held already).
    virtual bool borrowKeyboardFocus() { return false; }
    // Gives the focus back to the window it was borrowed from. True when the panel holds
    // no borrowed focus (never borrowed, or the person took it elsewhere meanwhile); false
    // when that window cannot have it any more (gone, or no longer shown).
    virtual bool returnKeyboardFocus() { return true; }

    // Why the panel could not be kept from taking the focus; empty when it was (or when
    // the window is no panel).
    virtual const std::string& panelFailure() const = 0;

    // Puts the text on the desktop's clipboard; false when the desktop refused it.
    virtual bool setClipboardText(const std::string& text) = 0;
    // What became of the text put on the clipboard when the program ends: the desktop's
    // clipboard manager took a copy, there is no manager, the manager refused or did not
    // answer, or there was nothing to hand over (no text was put there, someone else's is
    // there now, or the window system keeps it without the program).
    enum class ClipboardHandOver { Taken, NoManager, Refused, Nothing };
    // Hands the text put on the clipboard to the clipboard manager, before the window that
    // holds it goes. Waits a little for the manager's answer.
    virtual ClipboardHandOver handOverClipboard() = 0;

    // Pixels per point of the drawing now.
    virtual CGFloat drawingScale() const = 0;
    // Where the window's top-left corner lies on the desktop, in the desktop's pixels; the
    // desktop's corner where the window system does not tell (a Wayland surface).
    virtual CGPoint screenOrigin() const { return CGPointZero; }
    // Where the window lies on its monitor now, for the next start to open there: the top
    // left corner of its frame and the monitor's size, in the window system's units. None where the
    // window's place is not the person's (a panel along the screen's edge).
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

    // The picture kept from an earlier start (FrameCache), shown at once and until the first
    // frame drawn replaces it. False where the host keeps no pictures, when its surface has
    // another size (surfaceSize()), or once a frame was drawn. Input that comes meanwhile
    // waits for the keyboard that the first frame shows.
    virtual bool showKeptPicture(const FrameCache::Picture&) { return false; }
    // What the window shows now, read back, for keeping; none where it cannot be read.
    virtual std::optional<FrameCache::Picture> shownPicture() const { return std::nullopt; }
    // The window's surface in pixels, zero without one.
    virtual std::pair<int, int> surfaceSize() const { return {0, 0}; }
    // Called once, right after the first frame drawn reached the window, with whether any
    // input (pointer, touch, keys, text) was handled before it, which that frame may show.
    // Never called where the host keeps no pictures.
    using FirstFrameHandler = std::function<void(bool inputBefore)>;
    virtual void setFirstFrameHandler(FirstFrameHandler) {}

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

    // Runs a number of frames without waiting for the display; false once the loop was
    // asked to end. For tests.
    virtual bool runFrames(int count) = 0;
    // Frames put on screen so far.
    virtual int framesDrawn() const = 0;
};
