#include "wayland/WaylandConnection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"
#include "foundation/ErrorText.h"
#include "wayland/WaylandEventQueue.h"

namespace {

// How many capabilities events a seat's listener was given.
void countCapabilities(void* data, wl_seat*, std::uint32_t) {
    ++*static_cast<int*>(data);
}

void ignoreName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {countCapabilities, ignoreName};

// A connection to a headless sway of the test's own.
class WaylandConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        sway_ = std::make_unique<HeadlessSway>();
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        environment_ = std::make_unique<ScopedEnvironment>(sway_->clientEnvironment());
        std::string whyNot;
        connection_ = WaylandConnection::connect(whyNot);
        ASSERT_NE(connection_, nullptr) << whyNot;
        EXPECT_EQ(whyNot, "");
    }

    void TearDown() override {
        connection_.reset();
        environment_.reset();
        sway_.reset();
    }

    // The seat bound at version 1 onto the queue (the main one when none), counting the
    // capabilities events dispatched to it: the compositor sends one when it is bound.
    wl_seat* countedSeat(int& capabilities, WaylandEventQueue* queue = nullptr) {
        const WaylandConnection::Global* global = connection_->find(wl_seat_interface.name);
        if (global == nullptr) {
            return nullptr;
        }
        auto* seat = connection_->bindAs<wl_seat>(*global, wl_seat_interface, 1, queue);
        wl_seat_add_listener(seat, &kSeatListener, &capabilities);
        return seat;
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::shared_ptr<WaylandConnection> connection_;
};

TEST_F(WaylandConnectionTest, ListsTheGlobalsAndBindsAtTheOlderOfTheVersionAskedAndOffered) {
    const std::vector<std::string> interfaces = connection_->interfaces();
    ASSERT_EQ(interfaces.size(), connection_->globals().size());
    for (const char* needed : {"wl_compositor", "wl_shm", "wl_seat", "wl_output"}) {
        EXPECT_NE(std::find(interfaces.begin(), interfaces.end(), needed), interfaces.end())
            << needed;
    }
    EXPECT_EQ(connection_->find("no_such_interface"), nullptr);
    const WaylandConnection::Global* global = connection_->find(wl_compositor_interface.name);
    ASSERT_NE(global, nullptr);
    ASSERT_GT(global->version, 1u);
    auto* capped = connection_->bindAs<wl_compositor>(*global, wl_compositor_interface, 1);
    auto* offered = connection_->bindAs<wl_compositor>(*global, wl_compositor_interface, 1000);
    ASSERT_NE(capped, nullptr);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(wl_proxy_get_version(reinterpret_cast<wl_proxy*>(capped)), 1u);
    EXPECT_EQ(wl_proxy_get_version(reinterpret_cast<wl_proxy*>(offered)), global->version);
    // A global is bound only as its own interface.
    EXPECT_EQ(connection_->bind(*global, wl_shm_interface, 1), nullptr);
    EXPECT_TRUE(connection_->roundtrip()) << connection_->failure();
    wl_compositor_destroy(capped);
    wl_compositor_destroy(offered);
}

TEST_F(WaylandConnectionTest, TheListenerHearsTheGlobalsOfferedAndThoseThatComeLater) {
    std::vector<std::string> heard;
    connection_->setGlobalListener(
        {[&heard](const WaylandConnection::Global& global) { heard.push_back(global.interface); },
         [](std::uint32_t) {}});
    EXPECT_EQ(heard, connection_->interfaces());
    heard.clear();
    ASSERT_TRUE(sway_->message({"create_output"}));
    ASSERT_TRUE(connection_->roundtrip()) << connection_->failure();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "wl_output"), heard.end());
    // An empty listener hears nothing more.
    connection_->setGlobalListener({});
    heard.clear();
    ASSERT_TRUE(sway_->message({"create_output"}));
    ASSERT_TRUE(connection_->roundtrip()) << connection_->failure();
    EXPECT_TRUE(heard.empty());
}

TEST_F(WaylandConnectionTest, APrivateQueuesEventsWaitForItsOwnRoundTrip) {
    WaylandEventQueue queue(connection_);
    int onMain = 0;
    int onPrivate = 0;
    wl_seat* mainSeat = countedSeat(onMain);
    wl_seat* privateSeat = countedSeat(onPrivate, &queue);
    ASSERT_NE(mainSeat, nullptr);
    ASSERT_NE(privateSeat, nullptr);
    // The main queue's round trip reads the private seat's event too, but leaves it waiting.
    ASSERT_TRUE(connection_->roundtrip());
    EXPECT_EQ(onMain, 1);
    EXPECT_EQ(onPrivate, 0);
    ASSERT_TRUE(connection_->dispatchPending());
    EXPECT_EQ(onPrivate, 0);
    ASSERT_TRUE(connection_->roundtrip(&queue));
    EXPECT_EQ(onPrivate, 1);
    // And the private queue's wait dispatches nothing of the main queue's.
    wl_seat* laterMainSeat = countedSeat(onMain);
    ASSERT_TRUE(connection_->roundtrip(&queue));
    EXPECT_EQ(onMain, 1);
    ASSERT_TRUE(connection_->dispatchPending());
    EXPECT_EQ(onMain, 2);
    wl_seat_destroy(laterMainSeat);
    wl_seat_destroy(privateSeat);
    wl_seat_destroy(mainSeat);
}

// A source served while the frame loop waits on the descriptor may type, which waits on the
// virtual keyboard's queue: libwayland would have that wait for the loop's own prepared read
// for ever (the suite's time limit would end the test).
TEST_F(WaylandConnectionTest, ARoundTripOnAQueueTakesOverAPreparedRead) {
    WaylandEventQueue queue(connection_);
    int onMain = 0;
    int onPrivate = 0;
    wl_seat* mainSeat = countedSeat(onMain);
    wl_seat* privateSeat = countedSeat(onPrivate, &queue);
    ASSERT_TRUE(connection_->flush());
    ASSERT_TRUE(connection_->prepareRead());
    ASSERT_TRUE(connection_->roundtrip(&queue)) << connection_->failure();
    EXPECT_EQ(onPrivate, 1);
    // The read taken over reads nothing more; what the round trip read for the main queue
    // is dispatched as always.
    EXPECT_TRUE(connection_->readEvents());
    ASSERT_TRUE(connection_->dispatchPending());
    EXPECT_EQ(onMain, 1);
    // A read not taken over is read or cancelled as prepared.
    ASSERT_TRUE(connection_->prepareRead());
    connection_->cancelRead();
    ASSERT_TRUE(connection_->roundtrip());
    wl_seat_destroy(privateSeat);
    wl_seat_destroy(mainSeat);
}

TEST_F(WaylandConnectionTest, ALostCompositorIsToldInOneLineThatStays) {
    sway_->stop(SIGKILL);
    EXPECT_FALSE(connection_->roundtrip());
    EXPECT_TRUE(connection_->isLost());
    const std::string line = connection_->failure();
    EXPECT_EQ(line.rfind("the Wayland compositor closed the connection: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_LE(line.size(), ErrorText::kLimit);
    // Every later call fails at once, and the line is the first failure's.
    EXPECT_FALSE(connection_->flush());
    EXPECT_FALSE(connection_->dispatchPending());
    EXPECT_FALSE(connection_->dispatch());
    EXPECT_FALSE(connection_->prepareRead());
    EXPECT_FALSE(connection_->roundtrip());
    EXPECT_EQ(connection_->failure(), line);
}

TEST_F(WaylandConnectionTest, AProtocolErrorIsToldWithItsInterfaceAndCode) {
    // A global that the compositor never offered.
    const WaylandConnection::Global unknown{0xFFFFFF, wl_seat_interface.name, 1};
    auto* seat = connection_->bindAs<wl_seat>(unknown, wl_seat_interface, 1);
    ASSERT_NE(seat, nullptr);
    // libwayland tells the compositor's message on stderr itself.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(connection_->roundtrip());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(connection_->failure(),
              "the Wayland compositor ended the connection for a protocol error: wl_registry "
              "error 0");
    wl_seat_destroy(seat);
}

TEST(WaylandConnection, SaysWhichDisplayItCannotReachInOneLine) {
    const ScopedEnvironment environment(
        {{"WAYLAND_DISPLAY", "/nonexistent/wayland-\n9"}, {"WAYLAND_SOCKET", ""}});
    std::string whyNot;
    EXPECT_EQ(WaylandConnection::connect(whyNot), nullptr);
    EXPECT_EQ(
        whyNot.rfind("cannot connect to the Wayland display \"/nonexistent/wayland-\\n9\": ", 0),
        0u)
        << whyNot;
    EXPECT_EQ(whyNot.find('\n'), std::string::npos);
}

}  // namespace
