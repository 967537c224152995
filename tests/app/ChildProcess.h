#pragma once

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A program that a test starts and ends: its output goes to a file, and it is ended with
// SIGTERM (then SIGKILL) when the test is done with it.
class ChildProcess {
public:
    // What the variables given are laid over: the test's own environment, or nothing, for a
    // program that must see none of the test's variables (a compositor, say).
    enum class BaseEnvironment { test, none };

    // Starts the program, found on $PATH or by its path, with the environment of the test
    // changed by the given variables (an empty value unsets one), reading its standard input
    // from the input file (a named pipe the test writes to, say).
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment,
                 const std::string& outputFile, const std::string& inputFile = "/dev/null",
                 BaseEnvironment base = BaseEnvironment::test);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool isRunning() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    // Sends the signal (SIGTERM unless another is given) and waits at most the seconds for
    // the exit; the exit status, or none when it did not end by itself (it is killed then).
    std::optional<int> terminate(double seconds = 5, int signal = SIGTERM);
    // Waits at most the seconds for the program to end by itself (0 only looks whether it
    // has); its exit status, or none when it did not end so (it still runs then, or a signal
    // ended it).
    std::optional<int> waitForExit(double seconds);

    // What the program does now, for a test's failure message: whether it ended, and where
    // each of its threads waits (their stacks where gdb is installed, else the kernel's
    // wait channels).
    std::string whatItDoes() const;

    // Whether a program of that name is on $PATH.
    static bool onPath(const std::string& name);

private:
    pid_t pid_ = -1;
    std::string failure_;
};
