/*
 * Turns what the X connection delivers, or bytes a test queued in delivered, into the host's
 * pointer reports, finger tracking, wheel scrolling, key handling and window state.
 * handleQueuedEvents drains events one at a time while the loop runs and passes each to
 * handleEvent, which routes it by type to the handlers below. Buttons, keys and touches stamp
 * lastInputTime, and focus, map, configure and expose events update focused, hidden, the window
 * size and the redraw request. The left button and the input extension's touches both feed touches
 * as fingers.
 */
#include <xcb/randr.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/NSNotificationCenter.h"
#include "window/WheelScrolling.h"
#include "window/X11WindowHostImpl.h"

// The desktop window's input: pointer, touch, wheel, keys, text and the window's own events.

namespace {

// The modifiers that make a key a command rather than text.
constexpr std::uint16_t kCommandModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Left, middle and right; motion with none of these held is a hover.
constexpr std::uint16_t kButtonsHeld = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;

// The wheel's buttons, one row each: the steps one click turns, to the right and away from
// the person, as wheels count them.
struct WheelButton {
    // The core button number the server reports.
    xcb_button_t button;
    // Negative scrolls to the left.
    CGFloat right;
    // Negative scrolls toward the person.
    CGFloat away;
};
// Buttons 4 and 5 turn the wheel away and back, 6 and 7 tilt it left and right.
constexpr WheelButton kWheelButtons[] = {
    {4, 0, 1},
    {5, 0, -1},
    {6, -1, 0},
    {7, 1, 0},
};

// A linear search over the four rows; any other button gives nullptr and is handled as an ordinary
// button. Button 6, say, gives right -1 and away 0.
const WheelButton* wheelButton(xcb_button_t button) {
    for (const WheelButton& row : kWheelButtons) {
        if (row.button == button) {
            return &row;
        }
    }
    return nullptr;
}

// Input extension coordinates are 16.16 fixed point: 98304 / 65536 gives 1.5. A negative value
// divides to a negative point.
CGFloat fromFixed(xcb_input_fp1616_t value) {
    return static_cast<CGFloat>(value) / 65536.0;
}

}  // namespace

// Test bytes are served before the server's events. The copy is zero-filled past the given bytes
// and freed with std::free, as XCB's own events are. xcb_poll_for_event never blocks and gives
// null when nothing is ready.
X11WindowHost::Impl::Event X11WindowHost::Impl::nextEvent() {
    if (!delivered.empty()) {
        // Room for the longest core event read, whatever length the test gave.
        const std::vector<std::uint8_t>& bytes = delivered.front();
        auto* event =
            static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(bytes.size(), 64), 1));
        std::memcpy(event, bytes.data(), bytes.size());
        delivered.pop_front();
        return Event(reinterpret_cast<xcb_generic_event_t*>(event), &std::free);
    }
    return Event(xcb_poll_for_event(connection.get()), &std::free);
}

// Events left once the loop stops stay queued. The error check comes after the drain because a
// poll on a broken connection also returns null.
void X11WindowHost::Impl::handleQueuedEvents() {
    while (loop.isRunning()) {
        const Event event = nextEvent();
        if (!event) {
            break;
        }
        handleEvent(*event);
    }
    if (connection.hasError()) {
        loseConnection();
    }
}

// With no pointer callback set, reports are dropped.
void X11WindowHost::Impl::reportPointer(PointerActivity activity, CGPoint point) {
    if (input.pointer) {
        input.pointer(activity, point);
    }
}

void X11WindowHost::Impl::handleButton(const xcb_button_press_event_t& event, bool pressed) {
    lastInputTime = event.time;
    // Wheel buttons never reach touches or the pointer reports.
    if (const WheelButton* wheel = wheelButton(event.detail)) {
        // The server sends each click as a press and a release.
        if (pressed) {
            WheelScrolling::scroll(*window, pointAt(event.event_x, event.event_y), wheel->right,
                                   wheel->away);
        }
        return;
    }
    const bool left = event.detail == XCB_BUTTON_INDEX_1;
    const CGPoint point = pointAt(event.event_x, event.event_y);
    // Any other button reports Pressed on its press, and the right button also reports
    // SecondaryPressed, but only the left button's release reports Released.
    if (pressed) {
        reportPointer(PointerActivity::Pressed, point);
        if (event.detail == XCB_BUTTON_INDEX_3) {
            reportPointer(PointerActivity::SecondaryPressed, point);
        }
    } else if (left) {
        reportPointer(PointerActivity::Released);
    }
    // Only the left button acts as the mouse finger.
    if (!left) {
        return;
    }
    if (pressed) {
        touches.mouseDown(point);
    } else {
        touches.mouseUp(point);
    }
}

void X11WindowHost::Impl::handleMotion(const xcb_motion_notify_event_t& event) {
    const CGPoint point = pointAt(event.event_x, event.event_y);
    // The hover report is skipped while a button is held, but the move still goes to touches.
    if ((event.state & kButtonsHeld) == 0) {
        reportPointer(PointerActivity::Hovered, point);
    }
    touches.mouseMoved(point);
}

void X11WindowHost::Impl::handleKey(const xcb_key_press_event_t& event) {
    lastInputTime = event.time;
    // Text is wanted only while text input is active and none of Control, Mod1 or Mod4 is held, so
    // Shift still types.
    const bool wantText = textInput.isActive() && (event.state & kCommandModifiers) == 0;
    const std::optional<X11KeyboardInput::Key> key = keyboard.press(event, wantText);
    if (!key) {
        return;
    }
    // Text input sees the key first. A shortcut or Escape is taken only on a first press, not a
    // repeat, and Escape ends the loop only when no shortcut took it.
    if (textInput.handleKey(key->keysym, key->modifiers)) {
        return;
    }
    if (!key->repeat && !shortcuts.handleKey(key->keysym, key->modifiers) &&
        key->keysym == XKB_KEY_Escape) {
        loop.stop();
    }
    textInput.handleText(key->text);
}

void X11WindowHost::Impl::handleFocusOut(const xcb_focus_out_event_t& event) {
    // The focus moving within the window, or for a grab (a window manager's key binding),
    // is not the window's loss.
    if (event.mode == XCB_NOTIFY_MODE_GRAB || event.mode == XCB_NOTIFY_MODE_UNGRAB ||
        event.detail == XCB_NOTIFY_DETAIL_INFERIOR || event.detail == XCB_NOTIFY_DETAIL_POINTER) {
        return;
    }
    // Losing the focus drops the lent focus and the keyboard's state, reports the pointer gone and
    // cancels every touch, so that nothing stays held after the window goes to the background.
    focused = false;
    focusLoan.forget();
    if (options.panel) {
        textInput.setActive(false);
    }
    keyboard.reset();
    reportPointer(PointerActivity::Left);
    touches.cancelAll();
    NSNotificationCenter::defaultCenter().postNotificationNameObject(
        UIApplicationWillResignActiveNotification, nullptr);
}

void X11WindowHost::Impl::handleConfigure(const xcb_configure_notify_event_t& event) {
    // Only the window's own structure is listened to. A size from before the last resize
    // asked for is out of date: the resize's own word follows. XCB puts the whole sequence
    // number after the event's 32 bytes; it wraps only after 2^32 requests.
    const std::uint32_t sequence =
        reinterpret_cast<const xcb_generic_event_t&>(event).full_sequence;
    // The signed difference survives wraparound: with lastResize 0xFFFFFFF0 and sequence 5, it
    // comes to 21, so the event is not treated as stale. A lastResize of 0 means no resize was
    // asked for yet.
    const auto behind = static_cast<std::int32_t>(sequence - lastResize);
    if (lastResize != 0 && behind < 0) {
        return;
    }
    // The size is recorded even when it matches the fitted window, and only a different size
    // refits the UIWindow.
    windowWidth = event.width;
    windowHeight = event.height;
    if (event.width != fittedWindow.width || event.height != fittedWindow.height) {
        followWindowSize(CGSizeMake(event.width, event.height), true);
    }
}

void X11WindowHost::Impl::handleClientMessage(const xcb_client_message_event_t& event) {
    if (event.type != connection.atom(X11Atom::WmProtocols)) {
        return;
    }
    // The protocol atom is in the first data word, and WM_TAKE_FOCUS carries its timestamp in the
    // second.
    const xcb_atom_t protocol = event.data.data32[0];
    if (protocol == connection.atom(X11Atom::WmDeleteWindow)) {
        loop.stop();
    } else if (protocol == connection.ewmh()._NET_WM_PING) {
        // The window manager asks whether the program still answers.
        xcb_client_message_event_t pong = event;
        // The answer to a ping is the same message sent back to the root window.
        pong.window = connection.root();
        xcb_send_event(connection.get(), 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&pong));
    } else if (protocol == connection.atom(X11Atom::WmTakeFocus) && !options.panel) {
        // The window takes the focus it is offered; a panel leaves it unanswered, and the
        // focus where it is.
        xcb_set_input_focus(connection.get(), XCB_INPUT_FOCUS_PARENT, xWindow,
                            event.data.data32[1]);
    }
}

void X11WindowHost::Impl::handleGeneric(const xcb_ge_generic_event_t& event) {
    // An opcode of 0 means the input extension was not found.
    if (connection.xinputOpcode() == 0 || event.extension != connection.xinputOpcode()) {
        return;
    }
    // The begin, update and end touch events share one layout, so all three are read through the
    // begin event's type.
    const auto& touch = reinterpret_cast<const xcb_input_touch_begin_event_t&>(event);
    lastInputTime = touch.time;
    // The key pairs the device with the touch number, so equal numbers from two devices stay
    // separate fingers.
    const PointerTouches::FingerKey finger{touch.deviceid, touch.detail};
    // Touch places keep their fraction of a pixel, unlike the core events' whole coordinates.
    const CGPoint point =
        fit.pointAt(CGPointMake(fromFixed(touch.event_x), fromFixed(touch.event_y)));
    switch (event.event_type) {
        case XCB_INPUT_TOUCH_BEGIN:
            reportPointer(PointerActivity::Pressed, point);
            touches.fingerDown(finger, point);
            break;
        case XCB_INPUT_TOUCH_UPDATE:
            touches.fingerMoved(finger, point);
            break;
        case XCB_INPUT_TOUCH_END:
            reportPointer(PointerActivity::Released);
            touches.fingerUp(finger, point);
            break;
        default:
            break;
    }
}

void X11WindowHost::Impl::handleEvent(const xcb_generic_event_t& event) {
    // Every event is noted for the first frame, even one the keyboard then takes.
    firstFrame.noteEvent(event);
    if (keyboard.noteMappingEvent(event)) {
        return;
    }
    // The high bit only marks an event sent by another client, so it is cleared before matching.
    const std::uint8_t type = event.response_type & 0x7f;
    // RandR events are numbered from the extension's first event, and 0 means RandR is absent.
    if (connection.randrFirstEvent() != 0 &&
        type == connection.randrFirstEvent() + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        // A monitor turned, came or went: a bottom panel finds its edge again.
        followMonitors();
        return;
    }
    switch (type) {
        case XCB_EXPOSE:
            presenter->exposeAll();
            loop.setNeedsRedraw();
            if (placedAtKeptPlace) {
                keepFrameOnScreen();
            }
            break;
        case XCB_CONFIGURE_NOTIFY:
            handleConfigure(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
            break;
        case XCB_MAP_NOTIFY:
            hidden = false;
            break;
        case XCB_UNMAP_NOTIFY:
            hidden = true;
            break;
        case XCB_FOCUS_IN: {
            const auto& in = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            // Unlike losing the focus, a gain from within the window (inferior) still counts.
            if (in.mode != XCB_NOTIFY_MODE_GRAB && in.mode != XCB_NOTIFY_MODE_UNGRAB &&
                in.detail != XCB_NOTIFY_DETAIL_POINTER) {
                focused = true;
            }
            break;
        }
        case XCB_FOCUS_OUT:
            handleFocusOut(reinterpret_cast<const xcb_focus_out_event_t&>(event));
            break;
        case XCB_ENTER_NOTIFY:
            pointerShape.showArrow(connection, xWindow);
            break;
        case XCB_LEAVE_NOTIFY:
            // Crossings caused by a grab do not count as the pointer leaving.
            if (reinterpret_cast<const xcb_leave_notify_event_t&>(event).mode ==
                XCB_NOTIFY_MODE_NORMAL) {
                reportPointer(PointerActivity::Left);
            }
            break;
        case XCB_KEY_PRESS:
            handleKey(reinterpret_cast<const xcb_key_press_event_t&>(event));
            break;
        case XCB_KEY_RELEASE:
            keyboard.release(reinterpret_cast<const xcb_key_release_event_t&>(event));
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            handleButton(reinterpret_cast<const xcb_button_press_event_t&>(event),
                         type == XCB_BUTTON_PRESS);
            break;
        case XCB_MOTION_NOTIFY:
            handleMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(event));
            break;
        case XCB_CLIENT_MESSAGE:
            handleClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(event));
            break;
        case XCB_SELECTION_REQUEST:
            clipboard->answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
            break;
        case XCB_SELECTION_CLEAR:
            clipboard->lost(reinterpret_cast<const xcb_selection_clear_event_t&>(event));
            break;
        case XCB_GE_GENERIC:
            handleGeneric(reinterpret_cast<const xcb_ge_generic_event_t&>(event));
            break;
        default:
            // Errors of requests that may fail (the focus given to a window that went)
            // are answers, not faults.
            break;
    }
}
