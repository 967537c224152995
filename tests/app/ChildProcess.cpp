/*
 * Starts a test's program with posix_spawnp, with an environment built from the test's own
 * variables (or none) and the given ones laid over them, and with both output streams sent to one
 * file. The child's pid is the only state the methods share. terminate, waitForExit and whatItDoes
 * each check it first, and a successful waitpid sets it back to -1, so the child is reaped once.
 * terminate signals the child, waits, then kills and reaps what still runs, and the destructor
 * calls it with two seconds. whatItDoes reads /proc for a failure message and adds stacks when gdb
 * is on $PATH.
 */
#include "app/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/ProcessWaiting.h"

extern char** environ;

namespace {

// The text up to the first newline, or all of it when there is none, since npos as the length
// takes the rest.
std::string firstLineOf(const std::string& path) {
    const std::string text = readFile(path);
    return text.substr(0, text.find('\n'));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::string& outputFile, const std::string& inputFile,
                           BaseEnvironment base) {
    std::map<std::string, std::string> variables;
    // The condition tests base on each pass, so BaseEnvironment::none takes no variable of the
    // test's. Entries without '=' are skipped, and splitting at the first '=' keeps later ones in
    // the value: "A=b=c" gives A as "b=c".
    for (char** entry = environ; base == BaseEnvironment::test && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    // An empty value unsets the variable, so no variable can be passed with an empty value.
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            variables.erase(name);
        } else {
            variables[name] = value;
        }
    }
    // envp and argv point into these strings' buffers, so the strings must outlive the spawn. Each
    // vector is filled completely before any pointer is taken, so no reallocation moves them. The
    // arguments are copied because data() is writable only on non-const strings.
    std::vector<std::string> environmentText;
    for (const auto& [name, value] : variables) {
        environmentText.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& text : environmentText) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argumentsCopy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : argumentsCopy) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // The child runs these in order: stdin from the input file, stdout truncated into the output
    // file, then stderr duplicated from stdout, so both streams share one open file and its
    // offset.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp returns an error number rather than setting errno. On failure pid_ stays -1, so
    // isRunning is false and the other methods return at once.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        failure_ = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
        return;
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    // A child still running gets SIGTERM and two seconds before it is killed.
    terminate(2);
}

std::optional<int> ChildProcess::terminate(double seconds, int signal) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    ::kill(pid_, signal);
    const std::optional<int> status = waitForExit(seconds);
    // waitForExit clears pid_ when it reaps the child, so this runs only for a child that did not
    // end in time. It is killed and reaped with no time limit, so no running or zombie child is
    // left behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int ignored = 0;
        ::waitpid(pid_, &ignored, 0);
        pid_ = -1;
    }
    return status;
}

std::optional<int> ChildProcess::waitForExit(double seconds) {
    if (pid_ <= 0) {
        return std::nullopt;
    }
    // The seconds become whole milliseconds, so 0.0155 gives 15 ms. With 0, waitpid still looks
    // once before the deadline is tested.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid gives 0 while the child runs, so this polls every 10 ms. A child
        // ended by a signal is reaped and gives nullopt, like a timeout, but isRunning is false
        // then.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ChildProcess::whatItDoes() const {
    if (pid_ <= 0) {
        return "it was never started or has been waited for";
    }
    const std::string folder = "/proc/" + std::to_string(pid_);
    const std::string status = firstLineOf(folder + "/stat");
    // The state follows the name in parentheses, which may hold anything.
    const std::size_t nameEnd = status.rfind(')');
    // The state letter sits two places after the last ')', past the space: in "12 (a) b) S 1"
    // rfind skips the ')' inside the name and finds 'S'.
    if (nameEnd == std::string::npos || nameEnd + 2 >= status.size()) {
        return "it cannot be seen in " + folder;
    }
    // 'Z' is a child that ended but is not yet reaped, since only waitpid here reaps it.
    if (status[nameEnd + 2] == 'Z') {
        return "it has ended";
    }
    std::ostringstream text;
    text << "it runs; its threads wait in:";
    std::error_code error;
    // The error_code overload ends the loop quietly when the process vanishes meanwhile. Each
    // thread adds "name=wait channel;".
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        text << " " << firstLineOf(task.path() / "comm") << "="
             << firstLineOf(task.path() / "wchan") << ";";
    }
    if (onPath("gdb")) {
        // A stack of each thread, bounded so that the message stays readable.
        std::string stacks = commandOutput("timeout 30 gdb -p " + std::to_string(pid_) +
                                           " -batch -nx -ex 'thread apply all bt 16' 2>/dev/null");
        constexpr std::size_t kMostStackText = 8000;
        if (stacks.size() > kMostStackText) {
            stacks.resize(kMostStackText);
            stacks += "...";
        }
        text << "\n" << stacks;
    }
    return text.str();
}

// An unset PATH counts as empty, and empty entries are skipped rather than taken as the current
// folder. X_OK asks whether the file may be executed.
bool ChildProcess::onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}
