/*
 * Checks how the typing method is chosen from the session kind, a method perhaps asked for on the
 * command line, and a probe that says why a method cannot type. The probe records each method
 * asked about and answers from a table, so each case fixes the method chosen, the order of probing
 * and the notes. The session kind is also checked against its three environment values, and each
 * method name against its parse.
 */
#include "program/typing/TypingMethodChoice.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// A session's facts: why each method cannot type there, and which methods were asked about.
struct FakeSession {
    // A method missing from problems can type, and the probe answers nullopt for it.
    std::map<TypingMethod, std::string> problems;
    std::vector<TypingMethod> probed;

    // The lambda holds this, so the session must outlive the probe; here it lives through each
    // choose call.
    TypingMethodChoice::Probe probe() {
        return [this](TypingMethod method) -> std::optional<std::string> {
            probed.push_back(method);
            const auto found = problems.find(method);
            if (found == problems.end()) {
                return std::nullopt;
            }
            return found->second;
        };
    }
};

// The reasons the probe gives; the expected notes quote them word for word.
const std::string kNoXTest = "the X server has no XTEST";
const std::string kNoProtocols = "the virtual keyboard protocol is not supported yet";
const std::string kNoDaemon = "no input method daemon answers";

}  // namespace

TEST(TypingMethodChoice, ChoosesFromTheSessionAndTheMethodAskedFor) {
    using Method = TypingMethod;
    // chosen is nullopt where the note says typing goes into the field; probed is the exact order
    // of the probe's calls.
    struct Case {
        const char* name;
        std::optional<Method> requested;
        SessionKind session;
        std::map<Method, std::string> problems;
        std::optional<Method> chosen;
        std::vector<Method> probed;
        std::vector<std::string> notes;
    } cases[] = {
        {"X11 with XTEST", std::nullopt, SessionKind::X11, {}, Method::XTest, {Method::XTest}, {}},
        {"X11 without XTEST keeps to the field",
         std::nullopt,
         SessionKind::X11,
         {{Method::XTest, kNoXTest}},
         std::nullopt,
         {Method::XTest},
         {"typing into the field, not the focused window: " + kNoXTest}},
        {"Wayland with the protocols",
         std::nullopt,
         SessionKind::Wayland,
         {},
         Method::VirtualKeyboard,
         {Method::VirtualKeyboard},
         {}},
        {"Wayland with an input method daemon",
         std::nullopt,
         SessionKind::Wayland,
         {{Method::VirtualKeyboard, kNoProtocols}},
         Method::IBus,
         {Method::VirtualKeyboard, Method::IBus},
         {}},
        {"Wayland with neither",
         std::nullopt,
         SessionKind::Wayland,
         {{Method::VirtualKeyboard, kNoProtocols}, {Method::IBus, kNoDaemon}},
         std::nullopt,
         {Method::VirtualKeyboard, Method::IBus},
         {"typing into the field, not the focused window: in this Wayland session " + kNoProtocols +
          ", and " + kNoDaemon}},
        {"no graphical session",
         std::nullopt,
         SessionKind::None,
         {},
         std::nullopt,
         {},
         {"typing into the field, not the focused window: no X11 or Wayland session "
          "(DISPLAY and WAYLAND_DISPLAY are not set)"}},
        {"IBus asked for on X11",
         Method::IBus,
         SessionKind::X11,
         {},
         Method::IBus,
         {Method::IBus},
         {}},
        {"IBus asked for without a daemon",
         Method::IBus,
         SessionKind::Wayland,
         {{Method::IBus, kNoDaemon}},
         std::nullopt,
         {Method::IBus},
         {"typing into the field, not the focused window: " + kNoDaemon}},
        {"XTEST asked for on Wayland",
         Method::XTest,
         SessionKind::Wayland,
         {},
         Method::XTest,
         {Method::XTest},
         {}},
        {"the virtual keyboard asked for falls back to the session's choice",
         Method::VirtualKeyboard,
         SessionKind::Wayland,
         {{Method::VirtualKeyboard, kNoProtocols}},
         Method::IBus,
         {Method::VirtualKeyboard, Method::IBus},
         {"--via virtual-keyboard: " + kNoProtocols + "; choosing by the session"}},
        {"the virtual keyboard asked for on X11",
         Method::VirtualKeyboard,
         SessionKind::X11,
         {{Method::VirtualKeyboard, kNoProtocols}},
         Method::XTest,
         {Method::VirtualKeyboard, Method::XTest},
         {"--via virtual-keyboard: " + kNoProtocols + "; choosing by the session"}},
        {"the virtual keyboard asked for where it works",
         Method::VirtualKeyboard,
         SessionKind::Wayland,
         {},
         Method::VirtualKeyboard,
         {Method::VirtualKeyboard},
         {}},
    };
    // From the table: with nothing asked for, X11 probes XTEST alone, Wayland probes the virtual
    // keyboard and then IBus, and no session probes nothing. A failing IBus request probes nothing
    // else, while a failing virtual keyboard request notes it and falls back to the session's
    // choice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so probed holds only this case's calls.
        FakeSession session{c.problems, {}};
        const TypingMethodChoice::Result result =
            TypingMethodChoice::choose(c.requested, c.session, session.probe());
        EXPECT_EQ(result.method, c.chosen);
        EXPECT_EQ(session.probed, c.probed);
        EXPECT_EQ(result.notes, c.notes);
    }
}

TEST(TypingMethodChoice, TellsTheSessionFromItsEnvironment) {
    // A null pointer is an unset variable, an empty string one that is set to nothing.
    struct Case {
        const char* sessionType;
        const char* waylandDisplay;
        const char* display;
        SessionKind kind;
    } cases[] = {
        {"wayland", "wayland-0", ":0", SessionKind::Wayland},
        {"wayland", nullptr, ":0", SessionKind::Wayland},
        {"x11", "wayland-0", ":0", SessionKind::X11},
        {"x11", nullptr, nullptr, SessionKind::X11},
        {"tty", nullptr, ":1", SessionKind::X11},
        {nullptr, "wayland-0", ":0", SessionKind::Wayland},
        {"", "", ":0", SessionKind::X11},
        {nullptr, nullptr, ":0", SessionKind::X11},
        {"", "", "", SessionKind::None},
        {nullptr, nullptr, nullptr, SessionKind::None},
    };
    // From the table: a session type of wayland or x11 decides alone. Otherwise WAYLAND_DISPLAY
    // wins over DISPLAY, and an empty value counts as unset; tty with DISPLAY :1 gives X11.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sessionType ? c.sessionType : "(unset)") + " " +
                     (c.waylandDisplay ? c.waylandDisplay : "(unset)") + " " +
                     (c.display ? c.display : "(unset)"));
        EXPECT_EQ(TypingMethodChoice::sessionKind(c.sessionType, c.waylandDisplay, c.display),
                  c.kind);
    }
}

TEST(TypingMethodChoice, NamesEachMethodAsTheCommandLineDoes) {
    for (const TypingMethod method :
         {TypingMethod::XTest, TypingMethod::IBus, TypingMethod::VirtualKeyboard}) {
        // Each name must parse back to its own method.
        SCOPED_TRACE(TypingMethodChoice::name(method));
        EXPECT_EQ(TypingMethodChoice::named(TypingMethodChoice::name(method)), method);
    }
    // Parsing is exact: another case, a prefix, an unknown name and the empty name give nothing.
    for (const char* unknown : {"", "XTEST", "Ibus", "virtual", "uinput"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(TypingMethodChoice::named(unknown));
    }
}
