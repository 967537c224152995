#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/CommandPipe.h"

// A helper program of a test that reads commands, one a line, and answers each with a
// line: its input is a pipe the test holds, its output a file the test reads line by line.
// It reads to the end of its input when the test closes it, or ends.
class LineClient {
public:
    // Starts the program with the environment given (over the test's own); its pipe and
    // output are `folder`/`name`.in and .out.
    LineClient(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, const std::string& folder,
               const std::string& name);
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    bool isRunning() const { return process_ && process_->isRunning(); }
    const std::string& failure() const { return failure_; }
    // The next complete line of its output that the test has not taken yet, waiting the
    // seconds at most for it.
    std::optional<std::string> nextLine(double seconds);
    // Sends the command and takes the next line, its answer.
    std::optional<std::string> ask(const std::string& command, double seconds);
    // Everything it wrote so far.
    std::string output() const;
    // Closes its input, and waits the seconds at most for it to end (then ends it).
    std::optional<int> finish(double seconds);

private:
    std::unique_ptr<CommandPipe> input_;
    std::unique_ptr<ChildProcess> process_;
    std::string outputPath_;
    std::size_t taken_ = 0;
    std::string failure_;
};
