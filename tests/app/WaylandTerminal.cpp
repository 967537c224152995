#include "app/WaylandTerminal.h"

#include <filesystem>
#include <regex>

#include "app/ProcessWaiting.h"

WaylandTerminal::WaylandTerminal(const HeadlessSway& sway, Kind kind)
    : sway_(sway), receivedPath_(sway.folder() + "/received") {
    const std::string home = sway.folder() + "/home";
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::all);
    std::map<std::string, std::string> environment = sway.clientEnvironment();
    environment["HOME"] = home;
    environment["XDG_CONFIG_HOME"] = home + "/.config";
    environment["LC_ALL"] = "C.UTF-8";
    const std::string shell = "stty raw -echo; exec cat > " + receivedPath_;
    std::vector<std::string> command = {"foot", "--app-id", "receiver", "sh", "-c", shell};
    if (kind == Kind::X11) {
        if (sway.xDisplay().empty()) {
            failure_ = "the compositor runs no X server";
            return;
        }
        environment["DISPLAY"] = sway.xDisplay();
        // The class is what the compositor names an X11 window's application by; dark like
        // foot, so that a light panel's keys stand out from it in a screenshot.
        command = {"xterm", "-u8",   "-class", "receiver", "-bg", "black",
                   "-fg",   "white", "-e",     "sh",       "-c",  shell};
    }
    process_ = std::make_unique<ChildProcess>(sway.asUser(command), environment,
                                              sway.folder() + "/terminal.log");
    if (!process_->isRunning()) {
        failure_ = process_->failure();
        return;
    }
    // The shell makes the file once the terminal runs it; a new window takes the focus.
    if (!eventually([this] { return std::filesystem::exists(receivedPath_) && keepsFocus(); },
                    30)) {
        failure_ =
            "the terminal did not take the focus: " + readFile(sway.folder() + "/terminal.log");
    }
}

bool WaylandTerminal::isFocused() const {
    return failure_.empty();
}

std::string WaylandTerminal::received() const {
    return readFile(receivedPath_);
}

bool WaylandTerminal::keepsFocus() const {
    return sway_.focusedApplication() == "receiver";
}

int WaylandTerminal::height() const {
    // The node's own rectangle is the last one before its application id: the node has no
    // children, whose rectangles would come between.
    const std::optional<std::string> tree = sway_.message({"-t", "get_tree"});
    static const std::regex application(R"re("app_id":\s*"receiver")re");
    static const std::regex rectangle(R"re("rect":\s*\{[^}]*"height":\s*(\d+))re");
    std::smatch match;
    if (!tree || !std::regex_search(*tree, match, application)) {
        return 0;
    }
    const std::string before = tree->substr(0, static_cast<std::size_t>(match.position(0)));
    const std::size_t start = before.rfind("\"rect\"");
    if (start == std::string::npos) {
        return 0;
    }
    const std::string node = before.substr(start);
    return std::regex_search(node, match, rectangle) ? std::stoi(match[1]) : 0;
}
