/*
 * Tests InstanceSocket's single-instance handshake in a fresh temporary folder: the first claim of
 * a place gets a listening socket, and later claims get no socket but the state that the running
 * one's handler answers to their request. It also covers taking over a socket file with no
 * listener, removing only the socket this instance made, refusing a file that is not a socket, and
 * the permissions asked of a fallback folder. claimBeside runs the second claim on another thread
 * because this thread must keep calling answerWaiting for that claim to finish.
 */
#include "window/InstanceSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace {

using Request = InstanceSocket::Request;
using State = InstanceSocket::State;

class InstanceSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string.
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-socket-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // false marks the place as not a fallback folder.
        place_ = {folder_, folder_ + "/glyphboard-_9.socket", false};
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Another start's claim, on a thread of its own while this one answers.
    InstanceSocket::Claim claimBeside(InstanceSocket& running, Request request) {
        auto other = std::async(std::launch::async,
                                [this, request] { return InstanceSocket::claim(place_, request); });
        // Every 5 ms the running socket answers whatever claim waits, until the other thread's
        // claim has returned.
        while (other.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            running.answerWaiting();
        }
        return other.get();
    }

    std::string folder_;
    InstanceSocketPath::Place place_;
};

TEST_F(InstanceSocketTest, TheFirstStartListensAndTheNextAreAnswered) {
    InstanceSocket::Claim first = InstanceSocket::claim(place_, Request::Show);
    ASSERT_TRUE(first.socket) << first.error;
    // Nobody was running to answer the first claim.
    EXPECT_FALSE(first.answer);
    State state = State::Shown;
    std::vector<Request> requests;
    first.socket->setHandler([&](Request request) {
        requests.push_back(request);
        if (request == Request::Toggle) {
            // Toggle flips the state and any other request shows it, so the expected answers run
            // Hidden, Shown, Hidden, then Shown.
            state = state == State::Shown ? State::Hidden : State::Shown;
        } else {
            state = State::Shown;
        }
        return state;
    });
    struct Case {
        Request request;
        State answer;
    };
    const Case cases[] = {
        {Request::Toggle, State::Hidden},
        {Request::Toggle, State::Shown},
        {Request::Toggle, State::Hidden},
        {Request::Show, State::Shown},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(InstanceSocket::nameOf(test.request));
        const InstanceSocket::Claim next = claimBeside(*first.socket, test.request);
        EXPECT_FALSE(next.socket);
        EXPECT_EQ(next.answer, test.answer) << next.error;
    }
    // Four claims, four calls: each request reaches the handler exactly once.
    EXPECT_EQ(requests.size(), 4u);
}

TEST_F(InstanceSocketTest, TheSocketOfADeadKeyboardIsTakenOver) {
    // What a killed keyboard leaves: a socket file that nothing listens on.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, place_.socket.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(std::filesystem::exists(place_.socket));

    InstanceSocket::Claim claim = InstanceSocket::claim(place_, Request::Toggle);
    ASSERT_TRUE(claim.socket) << claim.error;
    // The taken-over socket answers a later claim, so the claim really listens at the old path.
    EXPECT_EQ(claimBeside(*claim.socket, Request::Show).answer, State::Shown);
}

TEST_F(InstanceSocketTest, GoingAwayRemovesOnlyItsOwnSocket) {
    {
        InstanceSocket::Claim claim = InstanceSocket::claim(place_, Request::Show);
        ASSERT_TRUE(claim.socket) << claim.error;
    }
    // A claim that goes out of scope removes its socket file.
    EXPECT_FALSE(std::filesystem::exists(place_.socket));
    InstanceSocket::Claim first = InstanceSocket::claim(place_, Request::Show);
    ASSERT_TRUE(first.socket);
    // A successor took the name (as after a takeover); the first must leave it alone.
    std::filesystem::remove(place_.socket);
    InstanceSocket::Claim second = InstanceSocket::claim(place_, Request::Show);
    ASSERT_TRUE(second.socket);
    // The first socket's file was removed and the path now belongs to the second, so destroying
    // the first must not delete it.
    first.socket.reset();
    EXPECT_TRUE(std::filesystem::exists(place_.socket));
}

TEST_F(InstanceSocketTest, AFileThatIsNoSocketIsLeftAlone) {
    { std::ofstream(place_.socket) << "notes"; }
    const InstanceSocket::Claim claim = InstanceSocket::claim(place_, Request::Show);
    EXPECT_FALSE(claim.socket);
    EXPECT_FALSE(claim.error.empty());
    // The claim fails with an error and leaves the file in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(place_.socket));
}

TEST_F(InstanceSocketTest, AFallbackFolderThatOthersMayReadIsRefused) {
    const std::string shared = folder_ + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    // chmod after mkdir because the umask may have narrowed the mode mkdir was given.
    ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
    const InstanceSocket::Claim claim =
        InstanceSocket::claim({shared, shared + "/glyphboard-_9.socket", true}, Request::Show);
    EXPECT_FALSE(claim.socket);
    // Only the word "alone" is matched, so the rest of the message may change.
    EXPECT_NE(claim.error.find("alone"), std::string::npos) << claim.error;

    const std::string fresh = folder_ + "/fresh";
    InstanceSocket::Claim made =
        InstanceSocket::claim({fresh, fresh + "/glyphboard-_9.socket", true}, Request::Show);
    ASSERT_TRUE(made.socket) << made.error;
    struct stat status {};
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    // A fallback folder that did not exist is made with mode 0700, for its owner only.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
