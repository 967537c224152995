/*
 * Tests a pump that runs GLib's default main context inside another loop. prepare fills in the
 * descriptors to poll and answers a timeout, the caller polls, and dispatch runs the sources that
 * are ready. The round helper performs these three steps the way a frame loop would.
 */
#include "ibustyping/GLibContextPump.h"

#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

gboolean setFlag(gpointer flag) {
    *static_cast<bool*>(flag) = true;
    // G_SOURCE_REMOVE makes each source run once and then leave the context.
    return G_SOURCE_REMOVE;
}

// One round of the pump, as the window's frame loop makes it: prepare, a wait of at most
// `longest` milliseconds, dispatch. Answers the wait that the pump asked for.
int round(GLibContextPump& pump, int longest) {
    std::vector<pollfd> descriptors;
    const int timeout = pump.prepare(descriptors);
    // A negative timeout means no deadline, so the wait is capped by longest. For example, -1 with
    // longest 1000 waits at most 1000 ms, so a test cannot hang.
    const int wait = timeout < 0 ? longest : std::min(timeout, longest);
    ::poll(descriptors.data(), descriptors.size(), wait);
    pump.dispatch(descriptors);
    return timeout;
}

}  // namespace

TEST(GLibContextPump, RunsWorkThatIsReadyWithoutWaiting) {
    GLibContextPump pump;
    bool ran = false;
    const guint source = g_idle_add(setFlag, &ran);
    // A pending idle source makes prepare answer a wait of 0.
    EXPECT_EQ(round(pump, 1000), 0);
    EXPECT_TRUE(ran);
    // If the source never ran, it is removed, so that no source pointing at this dead local bool
    // stays in the shared context for later tests.
    if (!ran) {
        g_source_remove(source);
    }
}

TEST(GLibContextPump, WaitsOnTheDescriptorsThatTheContextWatches) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    GLibContextPump pump;
    bool ran = false;
    const guint source = g_unix_fd_add(
        ends[0], G_IO_IN,
        [](gint, GIOCondition, gpointer flag) -> gboolean { return setFlag(flag); }, &ran);
    std::vector<pollfd> descriptors;
    pump.prepare(descriptors);
    bool watched = false;
    for (const pollfd& descriptor : descriptors) {
        watched = watched || (descriptor.fd == ends[0] && (descriptor.events & POLLIN) != 0);
    }
    EXPECT_TRUE(watched);
    // Nothing is readable yet, so dispatch must not run the callback.
    pump.dispatch(descriptors);
    EXPECT_FALSE(ran);

    ASSERT_EQ(::write(ends[1], "x", 1), 1);
    round(pump, 1000);
    EXPECT_TRUE(ran);
    if (!ran) {
        g_source_remove(source);
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(GLibContextPump, AsksToWakeNoLaterThanTheNextTimeout) {
    GLibContextPump pump;
    bool ran = false;
    // A 5000 ms timeout: prepare must ask for a positive wait of no more than 5000 ms. The source
    // never fires here, so it is removed afterwards.
    const guint source = g_timeout_add(5000, setFlag, &ran);
    std::vector<pollfd> descriptors;
    const int timeout = pump.prepare(descriptors);
    pump.dispatch(descriptors);
    EXPECT_GT(timeout, 0);
    EXPECT_LE(timeout, 5000);
    EXPECT_FALSE(ran);
    g_source_remove(source);
}
