#include "app/HeadlessSway.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "app/ChildProcess.h"
#include "app/ProcessWaiting.h"

namespace {

const char* const kTestUser = "glyphboard-test";

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Runs a program to its end with the environment given (nothing else of the test's) and
// answers its standard output, or none when it could not run, failed, or took more than the
// seconds given (it is killed then).
std::optional<std::string> runForOutput(std::vector<std::string> arguments,
                                        std::vector<std::string> environment, double seconds = 10) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd readable{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::string lastLines(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        start = text.rfind('\n', start - 1);
        if (start == std::string::npos) {
            return text;
        }
        --count;
    }
    return text.substr(start + 1);
}

}  // namespace

HeadlessSway::HeadlessSway() : HeadlessSway(Options{}) {}

HeadlessSway::HeadlessSway(const Options& options) {
    if (!ChildProcess::onPath("sway")) {
        failure_ = "sway is not installed";
        return;
    }
    if (prepareUser() && prepareFolders(options) && start() && waitForSockets() &&
        options.xwayland) {
        waitForXDisplay();
    }
}

HeadlessSway::~HeadlessSway() {
    stop(SIGTERM);
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

bool HeadlessSway::prepareUser() {
    if (::geteuid() != 0) {
        const char* home = std::getenv("HOME");
        home_ = home ? home : "/";
        return true;
    }
    if (::getpwnam(kTestUser) == nullptr) {
        if (!runForOutput({"useradd", "-m", kTestUser}, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"})) {
            failure_ = std::string("cannot make the user ") + kTestUser + " to run sway as";
            return false;
        }
    }
    const passwd* user = ::getpwnam(kTestUser);
    if (user == nullptr) {
        failure_ = std::string("no user ") + kTestUser + " to run sway as";
        return false;
    }
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;
    home_ = user->pw_dir;
    return true;
}

bool HeadlessSway::prepareFolders(const Options& options) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glyphboard-sway-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure_ = std::string("no temporary folder: ") + std::strerror(errno);
        return false;
    }
    folder_ = pattern;
    runtimeFolder_ = folder_ + "/runtime";
    // The compositor's user reads the configuration and may write the test's files here;
    // its runtime folder is its alone, as a session's is.
    ::chmod(folder_.c_str(), 0755);
    if (::mkdir(runtimeFolder_.c_str(), 0700) != 0) {
        failure_ = std::string("no runtime folder: ") + std::strerror(errno);
        return false;
    }
    if (uid_ && (::chown(runtimeFolder_.c_str(), *uid_, gid_) != 0 ||
                 ::chown(folder_.c_str(), *uid_, gid_) != 0)) {
        failure_ = std::string("cannot give the runtime folder to ") + kTestUser + ": " +
                   std::strerror(errno);
        return false;
    }
    std::ofstream config(folder_ + "/config");
    // The compositor names its X display in the environment of what it runs; the first
    // command of the configuration writes it down for the test.
    config << (options.xwayland ? "xwayland enable\n" : "xwayland disable\n")
           << "output HEADLESS-1 resolution " << options.width << "x" << options.height
           << " position 0 0\n";
    if (options.xwayland) {
        config << "exec sh -c 'echo \"$DISPLAY\" > " << folder_ << "/x-display.tmp && mv "
               << folder_ << "/x-display.tmp " << folder_ << "/x-display'\n";
    }
    for (const std::string& line : options.configuration) {
        config << line << "\n";
    }
    return static_cast<bool>(config);
}

bool HeadlessSway::start() {
    // A test that dies leaves no compositor behind: it ends with the test. The signal is
    // asked for after the change of user, which would forget it.
    std::vector<std::string> arguments =
        asUser({"setpriv", "--pdeathsig", "TERM", "sway", "--config", folder_ + "/config"});
    const char* path = std::getenv("PATH");
    const std::map<std::string, std::string> environment = {
        {"PATH", path ? path : "/usr/bin:/bin"}, {"HOME", home_},
        {"XDG_RUNTIME_DIR", runtimeFolder_},     {"WLR_BACKENDS", "headless"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},        {"WLR_RENDERER", "pixman"},
    };
    process_ = std::make_unique<ChildProcess>(arguments, environment, folder_ + "/sway.log",
                                              "/dev/null", ChildProcess::BaseEnvironment::none);
    if (!process_->isRunning()) {
        failure_ = process_->failure();
        return false;
    }
    return true;
}

bool HeadlessSway::waitForSockets() {
    // The display's socket comes first, then the message socket once the configuration is
    // read; the compositor is ready for the test when it answers a message.
    const bool ready = eventually(
        [this] {
            process_->waitForExit(0);
            if (!process_->isRunning()) {
                return true;
            }
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder_, error)) {
                const std::string name = entry.path().filename().string();
                if (entry.is_socket(error)) {
                    if (name.rfind("wayland-", 0) == 0) {
                        displayName_ = name;
                    } else if (name.rfind("sway-ipc.", 0) == 0) {
                        messageSocket_ = entry.path().string();
                    }
                }
            }
            return !displayName_.empty() && !messageSocket_.empty() &&
                   message({"-t", "get_outputs"}).has_value();
        },
        20);
    if (!isRunning() || !ready) {
        failure_ = "sway did not start: " + lastLines(readFile(folder_ + "/sway.log"), 3);
        stop(SIGKILL);
        return false;
    }
    return true;
}

bool HeadlessSway::waitForXDisplay() {
    const std::string path = folder_ + "/x-display";
    if (!eventually([&path] { return std::filesystem::exists(path); }, 10)) {
        failure_ = "sway named no X display: " + lastLines(readFile(folder_ + "/sway.log"), 3);
        stop(SIGKILL);
        return false;
    }
    xDisplay_ = readFile(path);
    while (!xDisplay_.empty() && xDisplay_.back() == '\n') {
        xDisplay_.pop_back();
    }
    if (xDisplay_.empty()) {
        failure_ = "sway runs no X server (Xwayland is not installed?)";
        stop(SIGKILL);
        return false;
    }
    return true;
}

std::map<std::string, std::string> HeadlessSway::clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtimeFolder_},
            {"WAYLAND_DISPLAY", displayName_},
            {"SWAYSOCK", messageSocket_},
            {"XDG_SESSION_TYPE", "wayland"},
            {"DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", ""}};
}

std::vector<std::string> HeadlessSway::asUser(const std::vector<std::string>& arguments) const {
    if (!uid_) {
        return arguments;
    }
    // setpriv runs the program in its own place (the process keeps its id), so that the
    // test can signal and wait for the program itself.
    std::vector<std::string> result = {"setpriv", "--reuid=" + std::to_string(*uid_),
                                       "--regid=" + std::to_string(gid_), "--clear-groups"};
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

std::optional<std::string> HeadlessSway::message(const std::vector<std::string>& arguments) const {
    if (messageSocket_.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> command = {"swaymsg", "--socket", messageSocket_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const char* path = std::getenv("PATH");
    return runForOutput(command, {"PATH=" + std::string(path ? path : "/usr/bin:/bin")});
}

std::string HeadlessSway::focusedApplication() const {
    const std::optional<std::string> tree = message({"-r", "-t", "get_tree"});
    if (!tree) {
        return "";
    }
    // Only the focused node says "focused": true, and its own app_id follows before the
    // next node's "focused" begins.
    static const std::regex focused(R"("focused":\s*true)");
    static const std::regex application(R"re("app_id":\s*"([^"]*)")re");
    // An X11 window has no application id, but its class.
    static const std::regex windowClass(R"re("class":\s*"([^"]*)")re");
    std::smatch match;
    if (!std::regex_search(*tree, match, focused)) {
        return "";
    }
    const auto start = static_cast<std::size_t>(match.position(0) + match.length(0));
    const std::size_t next = tree->find("\"focused\"", start);
    const std::string node = tree->substr(start, next == std::string::npos ? next : next - start);
    if (std::regex_search(node, match, application) ||
        std::regex_search(node, match, windowClass)) {
        return match[1].str();
    }
    return "";
}

void HeadlessSway::stop(int signal) {
    // A compositor that does not end on SIGTERM within a few seconds is killed.
    if (process_) {
        process_->terminate(5, signal);
    }
}
