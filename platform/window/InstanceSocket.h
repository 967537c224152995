#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/InstanceSocketPath.h"
#include "window/WaitSourceServer.h"

// One keyboard per user and display. A start first asks the socket of its display whether
// a keyboard runs there; if one answers, the start hands it its request (show yourself, or
// toggle between shown and hidden) and ends, and otherwise it listens there itself,
// taking over the socket of one that died. The socket is served from the window's frame
// loop through a wait source: it wakes the loop only when a start connects. A request is
// one line ("show" or "toggle"), the answer one line ("shown" or "hidden"); only the
// user's own processes are answered, and a client that says nothing is given up on soon.
class InstanceSocket {
public:
    enum class Request { Show, Toggle };
    // Carries out a request and tells whether the keyboard is shown now.
    enum class State { Shown, Hidden };
    using Handler = std::function<State(Request request)>;

    struct Claim {
        // Set when no keyboard ran: this process listens now.
        std::unique_ptr<InstanceSocket> socket;
        // Set when one ran: the state it answered.
        std::optional<State> answer;
        // Why neither: the socket's folder is unsafe, the running keyboard does not
        // answer, and so on. The start then runs unreachable.
        std::string error;
    };

    // Asks, or takes the socket; starts of the same user and display do this one at a time.
    static Claim claim(const InstanceSocketPath::Place& place, Request request);

    ~InstanceSocket();
    InstanceSocket(const InstanceSocket&) = delete;
    InstanceSocket& operator=(const InstanceSocket&) = delete;

    const std::string& path() const { return path_; }
    // What carries out the requests; without one, requests are answered with the state
    // Shown and nothing else happens.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // The source that the window's frame loop serves the socket through.
    WaitSourceServer::Source waitSource();
    // Answers every start that has connected, without waiting. For tests and the source.
    void answerWaiting();

    static const char* nameOf(Request request);
    static const char* nameOf(State state);

private:
    InstanceSocket(int descriptor, std::string path, ino_t inode);
    void answer(int client);

    int descriptor_ = -1;
    std::string path_;
    // The socket file this process made, so that it never removes a successor's.
    ino_t inode_ = 0;
    Handler handler_;
};
