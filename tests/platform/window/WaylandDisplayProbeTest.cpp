/*
 * Tests that probing the Wayland display gives either a connection or a one-line problem saying
 * why not. The cases are no display named, an unreachable display whose name is quoted with its
 * newline escaped, no runtime folder, and a headless sway, whose connection then completes a
 * roundtrip. ScopedEnvironment sets the variables the probe reads for each test.
 */
#include "window/WaylandDisplayProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"

namespace {

TEST(WaylandDisplayProbe, SaysWhenNoDisplayIsNamed) {
    // An empty WAYLAND_DISPLAY counts as not set.
    const ScopedEnvironment environment(
        std::map<std::string, std::string>{{"WAYLAND_DISPLAY", ""}});
    const WaylandDisplayProbe::Found found = WaylandDisplayProbe::probe();
    EXPECT_EQ(found.problem, "no Wayland display is named (WAYLAND_DISPLAY is not set)");
    EXPECT_EQ(found.connection, nullptr);
}

TEST(WaylandDisplayProbe, QuotesADisplayItCannotReachInOneLine) {
    const ScopedEnvironment environment(
        {{"WAYLAND_DISPLAY", "/nonexistent/wayland-\n9"}, {"XDG_RUNTIME_DIR", "/nonexistent"}});
    const std::optional<std::string> problem = WaylandDisplayProbe::probe().problem;
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    // rfind from position 0 matches only at the start, so this checks the prefix and leaves open
    // the reason after the colon.
    EXPECT_EQ(
        problem->rfind("cannot connect to the Wayland display \"/nonexistent/wayland-\\n9\": ", 0),
        0u)
        << *problem;
}

TEST(WaylandDisplayProbe, SaysWhenNoRuntimeFolderHoldsTheDisplayAndNothingElse) {
    const ScopedEnvironment environment(
        {{"WAYLAND_DISPLAY", "wayland-test"}, {"XDG_RUNTIME_DIR", ""}});
    // Captures standard error to check that the probe prints nothing beside the problem it
    // returns.
    testing::internal::CaptureStderr();
    const std::optional<std::string> problem = WaylandDisplayProbe::probe().problem;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(problem,
              "the Wayland display \"wayland-test\" cannot be found: XDG_RUNTIME_DIR is not set");
}

// The connection stays open for the panel and the virtual keyboard.
TEST(WaylandDisplayProbe, FindsThePanelAndTypingProtocolsOfAHeadlessSway) {
    HeadlessSway sway;
    // Skips rather than fails where no headless sway can be started.
    if (!sway.isRunning()) {
        GTEST_SKIP() << sway.failure();
    }
    const ScopedEnvironment environment(sway.clientEnvironment());
    const WaylandDisplayProbe::Found found = WaylandDisplayProbe::probe();
    EXPECT_EQ(found.problem, std::nullopt);
    ASSERT_NE(found.connection, nullptr);
    EXPECT_TRUE(found.connection->roundtrip()) << found.connection->failure();
}

}  // namespace
