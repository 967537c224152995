#include "WindowKeys.h"

#include <string>

#include "program/search/KeyboardSearchInput.h"
#include "program/session/HostSession.h"
#include "program/session/KeyboardDetailsInput.h"
#include "program/session/KeyboardFocusInput.h"
#include "window/WindowHost.h"
#include "window/WindowZoom.h"

namespace {

// The keys that move the focus among the keyboard's keys while the field does not have it.
struct FocusMoveRow {
    TextEditingKey key;
    KeyboardFocusMove move;
};
constexpr FocusMoveRow kFocusMoves[] = {
    {TextEditingKey::Left, KeyboardFocusMove::Left},
    {TextEditingKey::Right, KeyboardFocusMove::Right},
    {TextEditingKey::Up, KeyboardFocusMove::Up},
    {TextEditingKey::Down, KeyboardFocusMove::Down},
    {TextEditingKey::Home, KeyboardFocusMove::LineStart},
    {TextEditingKey::End, KeyboardFocusMove::LineEnd},
    {TextEditingKey::PageUp, KeyboardFocusMove::PageBack},
    {TextEditingKey::PageDown, KeyboardFocusMove::PageForward},
};

// The keys that move the field's insertion point while the field has the focus.
struct FieldMotionRow {
    TextEditingKey key;
    HostTextField::Motion motion;
};
constexpr FieldMotionRow kFieldMotions[] = {
    {TextEditingKey::Left, HostTextField::Motion::Backward},
    {TextEditingKey::Right, HostTextField::Motion::Forward},
    {TextEditingKey::Home, HostTextField::Motion::Start},
    {TextEditingKey::End, HostTextField::Motion::End},
};

void editKey(HostSession& session, TextEditingKey key) {
    if (key == TextEditingKey::Backspace) {
        // The search's query first; a key of the keyboard with the focus takes nothing
        // from the field.
        if (!KeyboardSearchInput(session).deleteBackward() &&
            KeyboardFocusInput(session).fieldHasFocus()) {
            session.field().deleteBackward();
        }
        return;
    }
    if (!KeyboardFocusInput(session).fieldHasFocus()) {
        for (const FocusMoveRow& row : kFocusMoves) {
            if (row.key == key) {
                KeyboardFocusInput(session).move(row.move);
            }
        }
        return;
    }
    for (const FieldMotionRow& row : kFieldMotions) {
        if (row.key == key) {
            session.field().moveInsertionPoint(row.motion);
        }
    }
}

}  // namespace

WindowInput WindowKeys::typeIntoField(WindowHost& host, HostSession& session) {
    WindowInput input;
    input.text = [&session](const std::string& text) {
        // While a key of the keyboard has the focus, what is typed goes nowhere but into an
        // open search's query: Space presses the key through its own shortcut.
        if (!KeyboardSearchInput(session).typeText(text) &&
            KeyboardFocusInput(session).fieldHasFocus()) {
            session.field().insertText(text);
        }
    };
    input.editingKey = [&session](TextEditingKey key) { editKey(session, key); };
    host.addShortcut("ctrl+f", [&session] { KeyboardSearchInput(session).open(); });
    // Escape closes a key's details first, then gives the field its focus back, then leaves
    // the search, and quits when nothing was left to do.
    host.addShortcut("escape", [&session, &host] {
        if (!KeyboardDetailsInput(session).close() &&
            !KeyboardFocusInput(session).returnToField() && !KeyboardSearchInput(session).leave()) {
            host.quit(0);
        }
    });
    addFocusKeys(host, session);
    return input;
}

void WindowKeys::addFocusKeys(WindowHost& host, HostSession& session) {
    host.addShortcut("tab", [&session] { KeyboardFocusInput(session).tab(false); });
    host.addShortcut("shift+tab", [&session] { KeyboardFocusInput(session).tab(true); });
    for (const char* keys : {"return", "keypad enter"}) {
        host.addShortcut(keys, [&session] { KeyboardFocusInput(session).pressByReturn(); });
    }
    host.addShortcut("space", [&session] { KeyboardFocusInput(session).pressBySpace(); });
    host.addShortcut("ctrl+i", [&session] { KeyboardDetailsInput(session).openFocused(); });
    // The menu key is "Application" on most keyboards, "Menu" on some.
    for (const char* keys : {"application", "menu", "shift+f10"}) {
        host.addShortcut(keys, [&session] { KeyboardFocusInput(session).hold(); });
    }
}

WindowInput WindowKeys::typeIntoPanelSearch(WindowHost& host, HostSession& session) {
    WindowInput input;
    input.text = [&session](const std::string& text) {
        KeyboardSearchInput(session).typeText(text);
    };
    input.editingKey = [&session](TextEditingKey key) {
        if (key == TextEditingKey::Backspace) {
            KeyboardSearchInput(session).deleteBackward();
        }
    };
    host.addShortcut("escape", [&session] {
        if (!KeyboardDetailsInput(session).close()) {
            KeyboardSearchInput(session).leave();
        }
    });
    return input;
}

void WindowKeys::addZoomShortcuts(WindowHost& host) {
    const auto zoomBy = [&host](int steps) {
        return [&host, steps] { host.setZoom(WindowZoom::stepped(host.zoom(), steps)); };
    };
    for (const char* keys :
         {"ctrl+plus", "ctrl+shift+plus", "ctrl+equals", "ctrl+shift+equals", "ctrl+kp_plus"}) {
        host.addShortcut(keys, zoomBy(1));
    }
    for (const char* keys : {"ctrl+minus", "ctrl+shift+minus", "ctrl+kp_minus"}) {
        host.addShortcut(keys, zoomBy(-1));
    }
    for (const char* keys : {"ctrl+0", "ctrl+kp_0"}) {
        host.addShortcut(keys, [&host] { host.setZoom(1); });
    }
}
