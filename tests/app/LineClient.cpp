/*
 * Runs a helper program that reads commands from a pipe and writes its answers to a file: ask
 * sends one command and then waits in nextLine for its answer line. nextLine rereads the whole
 * output on each check and counts the lines already taken. finish closes the input first, so the
 * program can end by itself before it is ended.
 */
#include "app/LineClient.h"

#include "app/ProcessWaiting.h"

LineClient::LineClient(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& folder, const std::string& name)
    : input_(std::make_unique<CommandPipe>(folder + "/" + name + ".in")),
      outputPath_(folder + "/" + name + ".out") {
    // Without the pipe no process starts, so isRunning is false and finish only closes the input.
    if (!input_->isOpen()) {
        failure_ = "no pipe for the input of " + name;
        return;
    }
    process_ = std::make_unique<ChildProcess>(arguments, environment, outputPath_, input_->path());
    if (!process_->isRunning()) {
        failure_ = process_->failure();
    }
}

std::optional<std::string> LineClient::nextLine(double seconds) {
    std::optional<std::string> line;
    eventually(
        [&] {
            const std::string text = output();
            std::size_t start = 0;
            // Skips the taken_ lines already answered; e.g. with taken_ 2 and output "a\nb\nc\n",
            // start ends at 4 and the line is "c".
            for (std::size_t index = 0; index < taken_; ++index) {
                start = text.find('\n', start);
                if (start == std::string::npos) {
                    return false;
                }
                ++start;
            }
            const std::size_t end = text.find('\n', start);
            // A last line without its newline is still being written, so it is not taken yet.
            if (end == std::string::npos) {
                return false;
            }
            line = text.substr(start, end - start);
            return true;
        },
        seconds);
    // Only an arrived line counts, so after a timeout the next call waits for the same line.
    if (line) {
        ++taken_;
    }
    return line;
}

std::optional<std::string> LineClient::ask(const std::string& command, double seconds) {
    if (!input_->send(command)) {
        return std::nullopt;
    }
    return nextLine(seconds);
}

std::string LineClient::output() const {
    return readFile(outputPath_);
}

std::optional<int> LineClient::finish(double seconds) {
    input_->close();
    if (!process_) {
        return std::nullopt;
    }
    if (const auto status = process_->waitForExit(seconds)) {
        return status;
    }
    return process_->terminate();
}
