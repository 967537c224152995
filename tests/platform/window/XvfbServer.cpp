#include "platform/window/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

XvfbServer::XvfbServer(const std::vector<std::string>& extraArguments) {
    int fds[2];
    if (::pipe(fds) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server writes its display number to the pipe once it accepts connections, and
    // -noreset keeps it up when the last client leaves.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd,  "-noreset",  "-nolisten",
                                          "tcp",  "-screen",    "0", "640x480x24"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        failure_ = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return;
    }
    pid_ = pid;
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char c = 0;
    // The pipe closes without a number when the server fails; ten seconds is far more than
    // a server needs to start, even on a busy machine.
    while (::poll(&readable, 1, 10'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        failure_ = "Xvfb started but named no display";
        stop();
        return;
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    stop();
}

void XvfbServer::stop(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}
