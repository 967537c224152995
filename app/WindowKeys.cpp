#include "WindowKeys.h"

#include <string>

#include "program/HostSession.h"
#include "program/KeyboardSearchInput.h"
#include "window/WindowHost.h"
#include "window/WindowZoom.h"

void WindowKeys::typeIntoField(WindowHost& host, HostSession& session) {
    host.setTextInputHandler([&session](const std::string& text) {
        if (!KeyboardSearchInput(session).typeText(text)) {
            session.field().insertText(text);
        }
    });
    host.setEditingKeyHandler([&session](WindowHost::EditingKey key) {
        using Motion = HostTextField::Motion;
        ObservedTextField& field = session.field();
        switch (key) {
            case WindowHost::EditingKey::Backspace:
                if (!KeyboardSearchInput(session).deleteBackward()) {
                    field.deleteBackward();
                }
                break;
            case WindowHost::EditingKey::Left:
                field.moveInsertionPoint(Motion::Backward);
                break;
            case WindowHost::EditingKey::Right:
                field.moveInsertionPoint(Motion::Forward);
                break;
            case WindowHost::EditingKey::Home:
                field.moveInsertionPoint(Motion::Start);
                break;
            case WindowHost::EditingKey::End:
                field.moveInsertionPoint(Motion::End);
                break;
        }
    });
    host.addShortcut("ctrl+f", [&session] { KeyboardSearchInput(session).open(); });
    // Escape leaves the search first, and quits when none is open.
    host.addShortcut("escape", [&session, &host] {
        if (!KeyboardSearchInput(session).leave()) {
            host.quit(0);
        }
    });
}

void WindowKeys::typeIntoPanelSearch(WindowHost& host, HostSession& session) {
    host.setTextInputHandler(
        [&session](const std::string& text) { KeyboardSearchInput(session).typeText(text); });
    host.setEditingKeyHandler([&session](WindowHost::EditingKey key) {
        if (key == WindowHost::EditingKey::Backspace) {
            KeyboardSearchInput(session).deleteBackward();
        }
    });
    host.addShortcut("escape", [&session] { KeyboardSearchInput(session).leave(); });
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
