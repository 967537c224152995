/*
 * Tests that the check of offered globals names every required interface that is absent, joined by
 * "and no", and returns nothing when all are present. Extra interfaces such as xdg_wm_base are
 * ignored.
 */
#include "window/WaylandRequiredGlobals.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(WaylandRequiredGlobals, NamesEachInterfaceTheCompositorLacks) {
    const std::vector<std::string> core = {"wl_compositor", "wl_shm", "wl_seat"};
    struct Case {
        std::vector<std::string> extra;
        std::optional<std::string> missing;
    };
    const Case cases[] = {
        {{"zwlr_layer_shell_v1", "zwp_virtual_keyboard_manager_v1"}, std::nullopt},
        {{"zwp_virtual_keyboard_manager_v1"}, "the compositor offers no zwlr_layer_shell_v1"},
        {{"zwlr_layer_shell_v1", "xdg_wm_base"},
         "the compositor offers no zwp_virtual_keyboard_manager_v1"},
        {{"xdg_wm_base"},
         "the compositor offers no zwlr_layer_shell_v1 and no zwp_virtual_keyboard_manager_v1"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> offered = core;
        offered.insert(offered.end(), test.extra.begin(), test.extra.end());
        SCOPED_TRACE(test.missing.value_or("nothing missing"));
        // Each case's expected problem also serves as its trace label.
        EXPECT_EQ(WaylandRequiredGlobals::missing(offered), test.missing);
    }
}

TEST(WaylandRequiredGlobals, NamesTheCoreToo) {
    // Missing core interfaces are named as well, with wl_compositor before wl_seat.
    EXPECT_EQ(WaylandRequiredGlobals::missing(
                  {"zwlr_layer_shell_v1", "zwp_virtual_keyboard_manager_v1", "wl_shm"}),
              "the compositor offers no wl_compositor and no wl_seat");
}

}  // namespace
