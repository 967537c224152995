#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// How the keys reach the application that has the focus: key events through the X
// server's XTEST extension, text committed as the desktop's input method engine (IBus),
// or the compositor's virtual keyboard protocol.
enum class TypingMethod { XTest, IBus, VirtualKeyboard };

// The kind of graphical session the program runs in.
enum class SessionKind { X11, Wayland, None };

// Chooses the typing method of the focused target from the method asked for and the
// session's facts: an X11 session with XTEST types through XTEST; a Wayland session whose
// compositor offers the layer-shell and virtual keyboard protocols through them; a Wayland
// session with an input method daemon through it; any other keeps to the field. A method
// asked for is used where it works; otherwise the field is. Only the facts that the choice
// needs are probed, since probing means connecting to a server.
class TypingMethodChoice {
public:
    // Why the method cannot type in this session; none when it can.
    using Probe = std::function<std::optional<std::string>(TypingMethod method)>;

    struct Result {
        // None means the field.
        std::optional<TypingMethod> method;
        // Lines for the person (without the program's name): why the field, or why the
        // method asked for was not taken.
        std::vector<std::string> notes;
    };

    // The session from XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY (null when unset):
    // the session type where it names one, else whichever display is set, Wayland first.
    static SessionKind sessionKind(const char* sessionType, const char* waylandDisplay,
                                   const char* display);
    static Result choose(std::optional<TypingMethod> requested, SessionKind session,
                         const Probe& problemOf);
    // The method's name on the command line, and the method a name stands for.
    static const char* name(TypingMethod method);
    static std::optional<TypingMethod> named(const std::string& name);
};
