/*
 * Lets one keyboard process per socket path answer later starts. claim takes a file lock beside
 * the socket and tries to connect. If a keyboard answers, it sends the request line and maps the
 * reply to a State; if the socket is refused or absent, it removes a stale socket file and binds a
 * nonblocking listener, returned as an InstanceSocket. The frame loop polls that listener through
 * waitSource, whose readiness callback runs answerWaiting: it accepts each pending client, checks
 * its user id and answers one request line. The destructor removes the socket file only if its
 * inode is still the one bound here.
 */
#include "window/InstanceSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/FileLock.h"
#include "foundation/Localization.h"

namespace {

// The longest a request or an answer may be, and how long either side waits for the other.
constexpr std::size_t kLineLimit = 64;
constexpr int kClientWaitMilliseconds = 2000;
// The server's wait is the shorter one because answer runs inside the frame loop, which cannot
// draw while it waits.
constexpr int kServerWaitMilliseconds = 500;

struct RequestName {
    InstanceSocket::Request request;
    const char* name;
};
// Both sides write and match these same names, so changing one changes the line protocol.
constexpr RequestName kRequests[] = {{InstanceSocket::Request::Show, "show"},
                                     {InstanceSocket::Request::Toggle, "toggle"}};

struct StateName {
    InstanceSocket::State state;
    const char* name;
};
constexpr StateName kStates[] = {{InstanceSocket::State::Shown, "shown"},
                                 {InstanceSocket::State::Hidden, "hidden"}};

// The path must be shorter than sun_path, as place() ensures; the copy includes the terminating
// NUL.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void setWaits(int descriptor, int milliseconds) {
    // 2000 ms becomes {2 s, 0 µs} and 500 ms becomes {0 s, 500000 µs}; a receive or send that
    // waits longer fails, ending the exchange.
    const timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

// One line without its end, read until the end, the limit, the other side's close or the
// wait's end; none when nothing whole came.
std::optional<std::string> readLine(int descriptor) {
    std::string line;
    char c = 0;
    // Reading one byte at a time stops at the newline without consuming what follows; a line
    // reaching 64 characters without its end is refused.
    while (line.size() < kLineLimit) {
        const ssize_t got = ::recv(descriptor, &c, 1, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return std::nullopt;
}

bool writeLine(int descriptor, const std::string& text) {
    const std::string line = text + "\n";
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t wrote =
            ::send(descriptor, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The folder of the fallback is made for the user alone, and used only when it is the
// user's own and no one else's to read or change.
bool fallbackFolderSafe(const std::string& folder, std::string& error) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // lstat rather than stat, so a symbolic link at that name fails the folder test instead of
    // being followed.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
        error = folder + " is not a folder of this user's alone";
        return false;
    }
    return true;
}

// Closes its descriptor when it goes out of scope, unless release has handed the descriptor on.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }
    int release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

}  // namespace

const char* InstanceSocket::nameOf(Request request) {
    for (const RequestName& row : kRequests) {
        if (row.request == request) {
            return row.name;
        }
    }
    return kRequests[0].name;
}

const char* InstanceSocket::nameOf(State state) {
    for (const StateName& row : kStates) {
        if (row.state == state) {
            return row.name;
        }
    }
    return kStates[0].name;
}

InstanceSocket::Claim InstanceSocket::claim(const InstanceSocketPath::Place& place,
                                            Request request) {
    Claim claim;
    if (place.folderIsFallback && !fallbackFolderSafe(place.folder, claim.error)) {
        return claim;
    }
    // Two starts at once must not both find the socket dead and both take it.
    std::string lockError;
    // The lock lives until claim returns, so the connect, the removal of a stale socket and the
    // bind all happen under it.
    const std::optional<FileLock> lock = FileLock::acquire(place.socket + ".lock", &lockError);
    if (!lock) {
        claim.error = lockError;
        return claim;
    }
    const sockaddr_un address = addressOf(place.socket);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    {
        const Descriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (client.get() < 0) {
            claim.error =
                Localization::format(tr("cannot make a socket: %1"), {std::strerror(errno)});
            return claim;
        }
        // A connect that succeeds means a keyboard listens; any reply that is not a known state
        // name, including none within the wait, becomes an error.
        if (::connect(client.get(), generic, sizeof address) == 0) {
            setWaits(client.get(), kClientWaitMilliseconds);
            std::optional<std::string> answer;
            if (writeLine(client.get(), nameOf(request))) {
                answer = readLine(client.get());
            }
            for (const StateName& row : kStates) {
                if (answer && *answer == row.name) {
                    claim.answer = row.state;
                    return claim;
                }
            }
            claim.error = Localization::format(
                tr("the keyboard that runs on this display does not answer at %1"), {place.socket});
            return claim;
        }
        // ENOENT means no socket file exists and ECONNREFUSED that one exists without a listener;
        // both go on to listen here.
        if (errno != ECONNREFUSED && errno != ENOENT) {
            claim.error = Localization::format(tr("cannot reach %1: %2"),
                                               {place.socket, std::strerror(errno)});
            return claim;
        }
        // Refused: the socket outlived its keyboard (it was killed). Only a socket is
        // taken over; anything else of that name is left alone.
        struct stat status {};
        if (errno == ECONNREFUSED && ::lstat(place.socket.c_str(), &status) == 0 &&
            S_ISSOCK(status.st_mode)) {
            ::unlink(place.socket.c_str());
        }
    }
    // Nonblocking, so accept4 fails with EAGAIN once every pending start is taken instead of
    // stalling the frame loop; the backlog holds eight starts.
    Descriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (server.get() < 0 || ::bind(server.get(), generic, sizeof address) != 0 ||
        ::listen(server.get(), 8) != 0) {
        claim.error = Localization::format(tr("cannot listen at %1: %2"),
                                           {place.socket, std::strerror(errno)});
        return claim;
    }
    // The inode of the file bind just made, so that the destructor can tell it from a later
    // keyboard's socket at the same path.
    struct stat status {};
    ::lstat(place.socket.c_str(), &status);
    claim.socket = std::unique_ptr<InstanceSocket>(
        new InstanceSocket(server.release(), place.socket, status.st_ino));
    return claim;
}

InstanceSocket::InstanceSocket(int descriptor, std::string path, ino_t inode)
    : descriptor_(descriptor), path_(std::move(path)), inode_(inode) {}

InstanceSocket::~InstanceSocket() {
    ::close(descriptor_);
    struct stat status {};
    if (::lstat(path_.c_str(), &status) == 0 && status.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

WaitSourceServer::Source InstanceSocket::waitSource() {
    return {[this](std::vector<pollfd>& descriptors) {
                descriptors.push_back({descriptor_, POLLIN, 0});
                return -1;
            },
            [this](const std::vector<pollfd>& descriptors) {
                for (const pollfd& ready : descriptors) {
                    if (ready.fd == descriptor_ && (ready.revents & POLLIN) != 0) {
                        answerWaiting();
                    }
                }
            }};
}

void InstanceSocket::answerWaiting() {
    for (;;) {
        // No SOCK_NONBLOCK here, so the accepted client's reads and writes block until the waits
        // that answer sets.
        const int client = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Any other failure, including EAGAIN when no start is left, ends the round.
            return;
        }
        answer(client);
        ::close(client);
    }
}

void InstanceSocket::answer(int client) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // A peer with another user id, or whose credentials cannot be read, is closed unanswered.
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != ::getuid()) {
        return;
    }
    // The frame loop waits while a start writes its line, but never for long.
    setWaits(client, kServerWaitMilliseconds);
    const std::optional<std::string> line = readLine(client);
    if (!line) {
        return;
    }
    // A line that names no request gets no answer; the client's readLine then fails and its claim
    // reports an error.
    for (const RequestName& row : kRequests) {
        if (*line == row.name) {
            const State state = handler_ ? handler_(row.request) : State::Shown;
            writeLine(client, nameOf(state));
            return;
        }
    }
}
