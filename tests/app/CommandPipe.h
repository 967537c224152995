#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// The standard input of a client that reads commands, one a line: a named pipe that the
// test holds open for writing, so that the client neither waits for a writer at its start
// nor sees the end of its input before the test is done (or closes it, or dies).
class CommandPipe {
public:
    explicit CommandPipe(const std::string& path) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) == 0) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        }
    }
    ~CommandPipe() { close(); }
    CommandPipe(const CommandPipe&) = delete;
    CommandPipe& operator=(const CommandPipe&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    bool send(const std::string& line) {
        const std::string text = line + "\n";
        return fd_ >= 0 &&
               ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The client reads to the end of its input.
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};
