#include "window/WaylandDisplayProbe.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "app/HeadlessSway.h"

namespace {

// Sets the variables for the test's time and puts the earlier values back.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& variables) {
        for (const auto& [name, value] : variables) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(WaylandDisplayProbe, SaysWhenNoDisplayIsNamed) {
    const ScopedEnvironment environment(
        std::map<std::string, std::string>{{"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(WaylandDisplayProbe::problem(),
              "no Wayland display is named (WAYLAND_DISPLAY is not set)");
}

TEST(WaylandDisplayProbe, QuotesADisplayItCannotReachInOneLine) {
    const ScopedEnvironment environment(
        {{"WAYLAND_DISPLAY", "/nonexistent/wayland-\n9"}, {"XDG_RUNTIME_DIR", "/nonexistent"}});
    const std::optional<std::string> problem = WaylandDisplayProbe::problem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->find('\n'), std::string::npos) << *problem;
    EXPECT_EQ(
        problem->rfind("cannot connect to the Wayland display \"/nonexistent/wayland-\\n9\": ", 0),
        0u)
        << *problem;
}

TEST(WaylandDisplayProbe, FindsThePanelAndTypingProtocolsOfAHeadlessSway) {
    HeadlessSway sway;
    if (!sway.isRunning()) {
        GTEST_SKIP() << sway.failure();
    }
    const ScopedEnvironment environment(sway.clientEnvironment());
    EXPECT_EQ(WaylandDisplayProbe::problem(), std::nullopt);
}

}  // namespace
