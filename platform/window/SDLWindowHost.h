#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"
#include "window/SDLTextInput.h"
#include "window/WaitSourceServer.h"

class UIWindow;

// Shows a UIWindow in a desktop window and plays the device around it: the frame loop on
// the machine's clock, the mouse as one finger, touch screens as fingers, focus changes,
// the window's size and the clipboard. The desktop window opens at the UIWindow's size in
// points and the UIWindow's frame follows every resize.
//
// The main run loop must run on a real clock before the host is made (and before the
// views that schedule work on it): NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>()).
// Only one host exists at a time; it owns the process's video system while it lives.
class SDLWindowHost {
public:
    struct Options {
        std::string title = "Glyphboard";
        // The least number of pixels per point to draw at. The display's own ratio wins when
        // it is larger, so the picture is never blurred by upscaling; a larger scale than the
        // display's is drawn and then scaled down.
        CGFloat scale = 1;
        bool resizable = true;
        // A keyboard panel: a utility window kept above the others and out of the taskbar,
        // that never takes the keyboard focus (see X11PanelHints) and takes no text input,
        // so that the keys it sends go to the window that has the focus.
        bool panel = false;
    };
    using ResizeHandler = std::function<void(CGSize size)>;
    // What the mouse does besides being a finger, for feedback such as tooltips: it moved
    // with no button down, a button (or a finger) went down, or it left the window (or the
    // window lost the focus). Points are in window coordinates; Left has none.
    enum class PointerActivity { Hovered, Pressed, Left };
    using PointerHandler = std::function<void(PointerActivity activity, CGPoint point)>;
    using Action = std::function<void()>;
    using TextInputHandler = SDLTextInput::TextHandler;
    // The keys that edit a text field, repeating while held.
    using EditingKey = SDLTextInput::EditingKey;
    using EditingKeyHandler = SDLTextInput::EditingKeyHandler;

    // Opens the window and makes the UIWindow key and visible. Throws std::runtime_error
    // with the video system's reason when no window can be opened (no display, say).
    SDLWindowHost(std::shared_ptr<UIWindow> window, Options options);
    ~SDLWindowHost();
    SDLWindowHost(const SDLWindowHost&) = delete;
    SDLWindowHost& operator=(const SDLWindowHost&) = delete;

    const std::shared_ptr<UIWindow>& window() const;

    // Called after the UIWindow took a new size from the desktop window.
    void setResizeHandler(ResizeHandler handler);
    void setPointerHandler(PointerHandler handler);

    // A key with modifiers, written like "ctrl+d", "ctrl+shift+c" or "f5" (modifiers ctrl,
    // shift, alt and gui, in any case and order, then one key name). Later registrations of
    // the same keys replace earlier ones. False, with nothing registered, when the text
    // names no key or an unknown modifier.
    bool addShortcut(const std::string& keys, Action action);

    // The text that the computer's keyboard types (after its input method), and the keys
    // that edit it, pressed without Ctrl, Alt or the logo key; none unless set. A panel
    // takes no text input.
    void setTextInputHandler(TextInputHandler handler);
    void setEditingKeyHandler(EditingKeyHandler handler);

    // Something besides input that the frame loop waits on and serves on the main thread,
    // such as another library's event loop. Before each wait, prepare names the
    // descriptors to wait on and answers the longest wait in milliseconds (0: it has work
    // now; -1: no limit); after the wait, dispatch gets them back with the events found.
    // Every frame makes at least one such round, so the source is served while frames run
    // too, and an idle window sleeps until input, the run loop's work or the source wakes it.
    using WaitSource = WaitSourceServer::Source;
    void setWaitSource(WaitSource source);

    // Why the panel could not be kept from taking the focus; empty when it was (or when
    // the window is no panel).
    const std::string& panelFailure() const;

    // Puts the text on the desktop's clipboard; false when the desktop refused it.
    bool setClipboardText(const std::string& text);

    // Pixels per point of the drawing now (see Options::scale).
    CGFloat drawingScale() const;

    // Runs the frame loop until the window is closed, Escape is pressed or quit() is
    // called, and answers the exit status. Frames run at the display's rate while display
    // links or animations run or the window waits to be drawn; otherwise the loop sleeps
    // until input arrives or the run loop's next work is due (see FrameLoopPacing).
    int run();
    // Ends the loop after the current frame with the status.
    void quit(int status = 0);
    // Ends the loop as closing the window does. Any thread may call it (the watcher of the
    // signals that end the program, say), while the host lives.
    void requestQuit();
    // Work to do when the connection to the X server is lost, after which the process ends
    // at once (X11ConnectionLoss); none leaves the process to Xlib's own handling. The work
    // must not use the window: it is gone with the server.
    void setConnectionLostHandler(Action work);
    bool isRunning() const;

    // Runs a number of frames without waiting for the display; false once the loop was
    // asked to end. For tests.
    bool runFrames(int count);
    // Frames drawn so far, and a pixel of the last one at a point in window coordinates.
    int framesDrawn() const;
    BitmapCanvas::Pixel lastFramePixel(CGPoint point) const;
    // A pixel of what the desktop window shows now, read back from its surface.
    BitmapCanvas::Pixel presentedPixel(CGPoint point) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
