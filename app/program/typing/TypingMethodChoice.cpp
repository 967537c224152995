/*
 * Picks the typing method from a requested method, the session kind and a probe that tells why a
 * method cannot type. It returns that method, or none for the field, with notes explaining the
 * choice. choose wraps the probe so each method is probed at most once. It then chooses by the
 * session (bySession) or checks the requested method alone (byProbe); only a refused virtual
 * keyboard falls back to the session. The name table maps methods to command-line names both ways.
 */
#include "program/typing/TypingMethodChoice.h"

#include <cstring>
#include <map>

#include "foundation/Localization.h"

namespace {

struct MethodName {
    TypingMethod method;
    const char* name;
};
constexpr MethodName kMethodNames[] = {{TypingMethod::XTest, "xtest"},
                                       {TypingMethod::IBus, "ibus"},
                                       {TypingMethod::VirtualKeyboard, "virtual-keyboard"}};

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// Why the keys type into the field: WHY is the reason of the method or the session.
std::string toField(const std::string& why) {
    return Localization::format(tr("typing into the field, not the focused window: %1"), {why});
}

TypingMethodChoice::Result byProbe(TypingMethod method,
                                   const TypingMethodChoice::Probe& problemOf) {
    // A problem means the field, with one note: the problem after the reason line.
    if (const std::optional<std::string> problem = problemOf(method)) {
        return {std::nullopt, {toField(*problem)}};
    }
    return {method, {}};
}

TypingMethodChoice::Result bySession(SessionKind session,
                                     const TypingMethodChoice::Probe& problemOf) {
    switch (session) {
        case SessionKind::X11:
            return byProbe(TypingMethod::XTest, problemOf);
        // The virtual keyboard is probed first and IBus only when it fails; when both fail, the
        // one note joins both problems.
        case SessionKind::Wayland: {
            const std::optional<std::string> virtualKeyboard =
                problemOf(TypingMethod::VirtualKeyboard);
            if (!virtualKeyboard) {
                return {TypingMethod::VirtualKeyboard, {}};
            }
            const std::optional<std::string> inputMethod = problemOf(TypingMethod::IBus);
            if (!inputMethod) {
                return {TypingMethod::IBus, {}};
            }
            return {std::nullopt,
                    {toField(Localization::format(tr("in this Wayland session %1, and %2"),
                                                  {*virtualKeyboard, *inputMethod}))}};
        }
        // None breaks out to the note below that neither display is set.
        case SessionKind::None:
            break;
    }
    return {std::nullopt,
            {toField(tr("no X11 or Wayland session (DISPLAY and WAYLAND_DISPLAY are not set)"))}};
}

}  // namespace

SessionKind TypingMethodChoice::sessionKind(const char* sessionType, const char* waylandDisplay,
                                            const char* display) {
    // A session type of wayland or x11 wins over the display variables; any other type falls
    // through to them, and with both displays set Wayland wins.
    if (sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0) {
        return SessionKind::Wayland;
    }
    if (sessionType != nullptr && std::strcmp(sessionType, "x11") == 0) {
        return SessionKind::X11;
    }
    if (isSet(waylandDisplay)) {
        return SessionKind::Wayland;
    }
    return isSet(display) ? SessionKind::X11 : SessionKind::None;
}

TypingMethodChoice::Result TypingMethodChoice::choose(std::optional<TypingMethod> requested,
                                                      SessionKind session, const Probe& problemOf) {
    // Each fact is probed once, however often the rule asks.
    std::map<TypingMethod, std::optional<std::string>> known;
    // The map lives only for this call, so each call of choose probes afresh; known[method] stores
    // the answer and returns it.
    const Probe once = [&known, &problemOf](TypingMethod method) {
        const auto found = known.find(method);
        if (found != known.end()) {
            return found->second;
        }
        return known[method] = problemOf(method);
    };
    if (!requested) {
        return bySession(session, once);
    }
    // When the virtual keyboard is refused, the session's result keeps its own notes after one
    // first note saying why; on X11 with working XTEST the result is XTest with that single note.
    if (*requested == TypingMethod::VirtualKeyboard) {
        // The one method that another can stand in for: the session's choice does.
        const std::optional<std::string> problem = once(TypingMethod::VirtualKeyboard);
        if (!problem) {
            return {TypingMethod::VirtualKeyboard, {}};
        }
        Result result = bySession(session, once);
        result.notes.insert(
            result.notes.begin(),
            Localization::format(tr("--via virtual-keyboard: %1; choosing by the session"),
                                 {*problem}));
        return result;
    }
    // Any other requested method is never replaced by another: a problem gives the field.
    return byProbe(*requested, once);
}

const char* TypingMethodChoice::name(TypingMethod method) {
    for (const MethodName& row : kMethodNames) {
        if (row.method == method) {
            return row.name;
        }
    }
    // A method missing from the table gets an empty name; named compares names exactly and gives
    // none for an unknown one.
    return "";
}

std::optional<TypingMethod> TypingMethodChoice::named(const std::string& name) {
    for (const MethodName& row : kMethodNames) {
        if (name == row.name) {
            return row.method;
        }
    }
    return std::nullopt;
}
