/*
 * Tests that two wait sources joined into one are polled together in one server round, and that
 * each source gets back only its own descriptors with their readiness. RecordingSource owns a
 * pipe: its prepare adds the read end and returns its wait, and its dispatch keeps what it is
 * handed. Joining with an empty source keeps the other.
 */
#include "window/WaitSourceServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A source of one pipe that records which of its descriptors came back and ready.
struct RecordingSource {
    // pipe fills ends[0] as the read end and ends[1] as the write end; both stay -1 if it fails.
    int ends[2] = {-1, -1};
    // The value prepare returns.
    int wait = -1;
    std::vector<pollfd> dispatched;

    RecordingSource() { EXPECT_EQ(::pipe(ends), 0); }
    ~RecordingSource() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    WaitSourceServer::Source source() {
        return {[this](std::vector<pollfd>& descriptors) {
                    // Asks only for input on the read end, so a byte written to ends[1] makes it
                    // ready.
                    descriptors.push_back({ends[0], POLLIN, 0});
                    return wait;
                },
                [this](const std::vector<pollfd>& descriptors) { dispatched = descriptors; }};
    }
    // True only when dispatch got exactly one descriptor, the read end, with POLLIN set in
    // revents.
    bool sawReady() const {
        return dispatched.size() == 1 && dispatched[0].fd == ends[0] &&
               (dispatched[0].revents & POLLIN) != 0;
    }
};

TEST(WaitSourceServer, JoinedSourcesEachGetTheirOwnDescriptorsBack) {
    struct Case {
        const char* name;
        bool firstWrites;
        bool secondWrites;
    };
    const Case cases[] = {
        {"neither ready", false, false},
        {"first ready", true, false},
        {"second ready", false, true},
        {"both ready", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingSource first;
        RecordingSource second;
        first.wait = 0;
        WaitSourceServer server;
        server.setSource(WaitSourceServer::joined(first.source(), second.source()));
        if (test.firstWrites) {
            ASSERT_EQ(::write(first.ends[1], "x", 1), 1);
        }
        if (test.secondWrites) {
            ASSERT_EQ(::write(second.ends[1], "x", 1), 1);
        }
        // The first source's wait of 0 keeps the round from sleeping.
        server.serve(-1);
        // The server polled two descriptors, yet each source sees one, its own.
        ASSERT_EQ(first.dispatched.size(), 1u);
        ASSERT_EQ(second.dispatched.size(), 1u);
        EXPECT_EQ(first.dispatched[0].fd, first.ends[0]);
        EXPECT_EQ(second.dispatched[0].fd, second.ends[0]);
        EXPECT_EQ(first.sawReady(), test.firstWrites);
        EXPECT_EQ(second.sawReady(), test.secondWrites);
    }
}

TEST(WaitSourceServer, JoiningNoSourceKeepsTheOther) {
    RecordingSource only;
    const WaitSourceServer::Source joined = WaitSourceServer::joined({}, only.source());
    std::vector<pollfd> descriptors;
    // The empty side adds nothing, so the wait is the only source's default of -1 and one
    // descriptor is added.
    EXPECT_EQ(joined.prepare(descriptors), -1);
    EXPECT_EQ(descriptors.size(), 1u);
    // Joining in the other order still gives a prepare.
    EXPECT_TRUE(static_cast<bool>(WaitSourceServer::joined(only.source(), {}).prepare));
}

}  // namespace
