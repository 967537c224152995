/*
 * Starts a private GNOME Shell or KWin session by running that kind's Python session script, then
 * drives it through LineClient with one text command per line. The constructor checks the kind's
 * programs and the GLib bindings, makes a temporary folder and starts the script. It then reads
 * the script's start-up lines into the client environment until "ready". Any failure is kept in
 * failure_, which keeps isRunning false and every command unanswered; the destructor finishes the
 * session before it removes the folder.
 */
#include "app/HeadlessDesktop.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/ProcessWaiting.h"

namespace {

// The system's own interpreter, which has the GLib bindings, whatever python is first on
// the path.
const std::string kPython = "/usr/bin/python3";
const std::string kSessions = GLYPHBOARD_SOURCE_RESOURCES "/../tests/app/sessions/";
// Starting the compositor takes a second or two on an idle machine.
constexpr double kStartSeconds = 90;
// How long each command waits for the session's answer before ask gives none.
constexpr double kAnswerSeconds = 10;

// One row for each Kind: every program in needed must be on the path before anything starts, and
// log names the compositor's error file under the session's logs folder.
struct KindRow {
    HeadlessDesktop::Kind kind;
    const char* name;
    const char* script;
    const char* log;
    std::vector<const char*> needed;
};

// The desktops: their programs, the script that runs a session, and the compositor's log.
const KindRow kKinds[] = {
    {HeadlessDesktop::Kind::Gnome,
     "GNOME",
     "gnome_session.py",
     "gnome-shell.err",
     {"gnome-shell", "dbus-daemon", "pipewire", "dconf", "ibus", "xdotool", "Xwayland"}},
    {HeadlessDesktop::Kind::KWin,
     "KWin",
     "kwin_session.py",
     "kwin.err",
     {"kwin_wayland", "dbus-daemon", "ibus-daemon", "ibus", "xdotool", "Xwayland"}},
};

// Both Kind values have a row in kKinds, so the search finds one; the end iterator is dereferenced
// without a check, so a new Kind needs its row here.
const KindRow& rowOf(HeadlessDesktop::Kind kind) {
    return *std::find_if(std::begin(kKinds), std::end(kKinds),
                         [kind](const KindRow& row) { return row.kind == kind; });
}

// The last size characters, or all of text when it is shorter; a 1000-character log with size 600
// gives its final 600.
std::string tail(const std::string& text, std::size_t size) {
    return text.size() <= size ? text : text.substr(text.size() - size);
}

}  // namespace

const char* HeadlessDesktop::name(Kind kind) {
    return rowOf(kind).name;
}

HeadlessDesktop::HeadlessDesktop(Kind kind) : kind_(kind) {
    const KindRow& row = rowOf(kind);
    for (const char* needed : row.needed) {
        if (!ChildProcess::onPath(needed)) {
            failure_ = std::string(needed) + " is not installed (scripts/setup installs it)";
            return;
        }
    }
    // Runs the interpreter once to import Gio; a non-zero exit status means the import failed.
    if (std::system((kPython + " -c 'from gi.repository import Gio' 2>/dev/null").c_str()) != 0) {
        failure_ = "python3-gi is not installed (scripts/setup installs it)";
        return;
    }
    std::vector<std::string> arguments = {kPython, kSessions + row.script};
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-desktop-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the folder it made.
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no temporary folder for the session";
        return;
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder());
    // Nothing of the test's own session reaches the desktop's.
    const std::map<std::string, std::string> unset = {{"DISPLAY", ""},
                                                      {"WAYLAND_DISPLAY", ""},
                                                      {"XAUTHORITY", ""},
                                                      {"IBUS_ADDRESS", ""},
                                                      {"GTK_IM_MODULE", ""},
                                                      {"QT_IM_MODULE", ""},
                                                      {"XMODIFIERS", ""},
                                                      {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                      {"DBUS_SYSTEM_BUS_ADDRESS", ""}};
    // The script's first argument is the session folder; KWin's pointer program follows it.
    arguments.push_back(folder_);
    if (kind == Kind::KWin) {
#ifdef GLYPHBOARD_TEST_KWIN_INPUT
        arguments.push_back(GLYPHBOARD_TEST_KWIN_INPUT);
#else
        failure_ = "the tests' KWin pointer was not built (plasma-wayland-protocols is missing)";
        return;
#endif
    }
    session_ = std::make_unique<LineClient>(arguments, unset, folder_, "session");
    if (!session_->isRunning()) {
        failure_ = "the session did not start: " + session_->failure();
        return;
    }
    // Lines arrive until "ready": "env WAYLAND_DISPLAY=wayland-1" stores wayland-1 under
    // WAYLAND_DISPLAY, while silence for kStartSeconds or any other line ends the start with the
    // compositor log's last 600 characters.
    for (;;) {
        const std::optional<std::string> line = session_->nextLine(kStartSeconds);
        if (!line) {
            failure_ = std::string(row.name) + " did not start: " + tail(compositorLog(), 600);
            return;
        }
        if (line->rfind("env ", 0) == 0) {
            const std::size_t equals = line->find('=');
            environment_[line->substr(4, equals - 4)] = line->substr(equals + 1);
        } else if (*line == "ready") {
            return;
        } else {
            failure_ = std::string(row.name) + " did not start: " + *line + " " +
                       tail(compositorLog(), 600);
            return;
        }
    }
}

// The session is finished before its folder goes, and removal errors land in error, so a failed
// removal does not throw here.
HeadlessDesktop::~HeadlessDesktop() {
    if (session_) {
        session_->finish(20);
    }
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

std::string HeadlessDesktop::compositorLog() const {
    return readFile(folder_ + "/logs/" + rowOf(kind_).log);
}

// Gives none when the session never started or the answer lacks a leading "ok"; otherwise what
// follows "ok ", so "ok 10 20" gives "10 20" and a bare "ok" an empty string.
std::optional<std::string> HeadlessDesktop::ask(const std::string& command) {
    if (!isRunning()) {
        return std::nullopt;
    }
    const std::optional<std::string> answer = session_->ask(command, kAnswerSeconds);
    if (!answer || answer->rfind("ok", 0) != 0) {
        return std::nullopt;
    }
    return answer->size() > 3 ? answer->substr(3) : "";
}

bool HeadlessDesktop::done(const std::string& command) {
    return ask(command).has_value();
}

bool HeadlessDesktop::click(int x, int y) {
    return done("click " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessDesktop::clickX11Window(int x, int y) {
    return done("xclick " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessDesktop::moveTo(int x, int y) {
    return done("move " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessDesktop::press() {
    return done("press");
}

bool HeadlessDesktop::release() {
    return done("release");
}

bool HeadlessDesktop::key(int code) {
    return done("key " + std::to_string(code));
}

std::optional<std::string> HeadlessDesktop::focusedWindow() {
    return ask("focus");
}

// No answer leaves an empty stream, so reading fails and none is returned; "ok 100 50 640 480"
// gives x 100, y 50, width 640, height 480.
std::optional<HeadlessDesktop::Rectangle> HeadlessDesktop::windowArea(const std::string& title) {
    const std::optional<std::string> answer = ask("window " + title);
    Rectangle area;
    std::istringstream words(answer.value_or(""));
    if (!(words >> area.x >> area.y >> area.width >> area.height)) {
        return std::nullopt;
    }
    return area;
}
