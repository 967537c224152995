/*
 * Starts a private GNOME Shell session through one fixed Python script and sends it pointer,
 * keyboard and window commands as text lines through LineClient. The constructor checks the needed
 * programs and GLib bindings, makes a temporary folder and collects the script's "env" lines into
 * the client environment until "ready". Any failure is kept in failure_, which keeps isRunning
 * false and every command unanswered. The destructor finishes the session, then removes the
 * folder.
 */
#include "app/HeadlessGnome.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/ProcessWaiting.h"

namespace {

// The system's own interpreter, which has the GLib bindings, whatever python is first on
// the path.
const std::string kPython = "/usr/bin/python3";
const std::string kSession = GLYPHBOARD_SOURCE_RESOURCES "/../tests/app/gnome/gnome_session.py";
// Starting the shell takes a second or two on an idle machine.
constexpr double kStartSeconds = 90;
// Seconds each command waits for the session's answer.
constexpr double kAnswerSeconds = 10;

// Keeps the last size characters; a 10-character text with size 600 comes back whole.
std::string tail(const std::string& text, std::size_t size) {
    return text.size() <= size ? text : text.substr(text.size() - size);
}

}  // namespace

HeadlessGnome::HeadlessGnome() {
    // Checked in this order; the first program not on the path is named and nothing is started.
    for (const char* needed :
         {"gnome-shell", "dbus-daemon", "pipewire", "dconf", "ibus", "xdotool", "Xwayland"}) {
        if (!ChildProcess::onPath(needed)) {
            failure_ = std::string(needed) + " is not installed (scripts/setup installs it)";
            return;
        }
    }
    // A non-zero exit status from importing Gio means the GLib bindings are not usable.
    if (std::system((kPython + " -c 'from gi.repository import Gio' 2>/dev/null").c_str()) != 0) {
        failure_ = "python3-gi is not installed (scripts/setup installs it)";
        return;
    }
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-gnome-XXXXXX";
    // mkdtemp fills the XXXXXX in place, so pattern names the new folder afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no temporary folder for the session";
        return;
    }
    folder_ = pattern;
    std::filesystem::create_directories(folder());
    // Nothing of the test's own session reaches the shell's.
    const std::map<std::string, std::string> unset = {{"DISPLAY", ""},
                                                      {"WAYLAND_DISPLAY", ""},
                                                      {"XAUTHORITY", ""},
                                                      {"IBUS_ADDRESS", ""},
                                                      {"GTK_IM_MODULE", ""},
                                                      {"QT_IM_MODULE", ""},
                                                      {"XMODIFIERS", ""},
                                                      {"SDL_VIDEODRIVER", ""},
                                                      {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                      {"DBUS_SYSTEM_BUS_ADDRESS", ""}};
    // The script's only argument is the session folder, where shellLog later reads the shell's
    // error file.
    session_ = std::make_unique<LineClient>(std::vector<std::string>{kPython, kSession, folder_},
                                            unset, folder_, "session");
    if (!session_->isRunning()) {
        failure_ = "the session did not start: " + session_->failure();
        return;
    }
    // "env DISPLAY=:1" gives DISPLAY the value ":1", since the name runs from index 4 up to the
    // '='; "ready" ends the start, while any other line or no line within kStartSeconds fails with
    // the log's last 600 characters.
    for (;;) {
        const std::optional<std::string> line = session_->nextLine(kStartSeconds);
        if (!line) {
            failure_ = "GNOME Shell did not start: " + tail(shellLog(), 600);
            return;
        }
        if (line->rfind("env ", 0) == 0) {
            const std::size_t equals = line->find('=');
            environment_[line->substr(4, equals - 4)] = line->substr(equals + 1);
        } else if (*line == "ready") {
            return;
        } else {
            failure_ = "GNOME Shell did not start: " + *line + " " + tail(shellLog(), 600);
            return;
        }
    }
}

// Finishing comes first, before the folder is removed; error takes any removal failure so none
// throws from here.
HeadlessGnome::~HeadlessGnome() {
    if (session_) {
        session_->finish(20);
    }
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

// Read from logs/gnome-shell.err inside the session folder.
std::string HeadlessGnome::shellLog() const {
    return readFile(folder_ + "/logs/gnome-shell.err");
}

// Gives none when the session is not running or the answer lacks a leading "ok"; "ok Terminal"
// gives "Terminal" and a bare "ok" gives an empty string.
std::optional<std::string> HeadlessGnome::ask(const std::string& command) {
    if (!isRunning()) {
        return std::nullopt;
    }
    const std::optional<std::string> answer = session_->ask(command, kAnswerSeconds);
    if (!answer || answer->rfind("ok", 0) != 0) {
        return std::nullopt;
    }
    return answer->size() > 3 ? answer->substr(3) : "";
}

bool HeadlessGnome::done(const std::string& command) {
    return ask(command).has_value();
}

bool HeadlessGnome::click(int x, int y) {
    return done("click " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessGnome::clickX11Window(int x, int y) {
    return done("xclick " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessGnome::moveTo(int x, int y) {
    return done("move " + std::to_string(x) + " " + std::to_string(y));
}

bool HeadlessGnome::press() {
    return done("press");
}

bool HeadlessGnome::release() {
    return done("release");
}

bool HeadlessGnome::key(int code) {
    return done("key " + std::to_string(code));
}

std::optional<std::string> HeadlessGnome::focusedWindow() {
    return ask("focus");
}

// No answer becomes an empty stream, so the four reads fail and none is returned; "ok 0 30 800
// 570" gives x 0, y 30, width 800, height 570.
std::optional<HeadlessGnome::Rectangle> HeadlessGnome::windowArea(const std::string& title) {
    const std::optional<std::string> answer = ask("window " + title);
    Rectangle area;
    std::istringstream words(answer.value_or(""));
    if (!(words >> area.x >> area.y >> area.width >> area.height)) {
        return std::nullopt;
    }
    return area;
}
