#include "window/PanelPlacement.h"

#include <gtest/gtest.h>

namespace {

using Rect = PanelPlacement::Rect;

TEST(PanelPlacement, APanelSitsInTheMiddleOfTheWorkAreasBottomEdgeAndNoWiderThanIt) {
    struct Case {
        Rect workArea;
        int width;
        Rect panel;
    };
    const Case cases[] = {
        // A screen of its own, a screen with a top bar, the second of two monitors, a phone.
        {{0, 0, 1024, 768}, 375, {324, 508, 375, 260}},
        {{0, 32, 1920, 1048}, 750, {585, 560, 750, 520}},
        {{1920, 0, 1280, 1024}, 375, {2372, 764, 375, 260}},
        {{0, 0, 360, 720}, 375, {0, 460, 360, 260}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.width);
        EXPECT_EQ(PanelPlacement::alongBottom(test.workArea, test.width, test.panel.height),
                  test.panel);
    }
}

TEST(PanelPlacement, AKeptPlaceIsMovedOntoTheScreenByTheLeast) {
    const Rect screen{0, 0, 1024, 768};
    EXPECT_EQ(PanelPlacement::keptOnScreen(screen, {100, 100, 375, 260}),
              (Rect{100, 100, 375, 260}));
    // Left on a larger screen, past its right and bottom edges.
    EXPECT_EQ(PanelPlacement::keptOnScreen(screen, {1500, 900, 375, 260}),
              (Rect{649, 508, 375, 260}));
    EXPECT_EQ(PanelPlacement::keptOnScreen(screen, {-50, -10, 375, 260}), (Rect{0, 0, 375, 260}));
    // Larger than the screen: its top left corner on it.
    EXPECT_EQ(PanelPlacement::keptOnScreen({0, 0, 360, 720}, {40, 40, 750, 520}),
              (Rect{0, 40, 750, 520}));
    EXPECT_EQ(PanelPlacement::keptOnScreen({1920, 0, 1280, 1024}, {0, 0, 375, 260}),
              (Rect{1920, 0, 375, 260}));
}

TEST(PanelPlacement, TheStrutReservesTheBandUnderThePanelToTheScreensBottom) {
    // On the lower of two monitors of different heights the band reaches the X screen's
    // bottom, which is the monitor's.
    const auto strut = PanelPlacement::bottomStrut(768, {324, 508, 375, 260});
    EXPECT_EQ(strut, (std::array<long, 12>{0, 0, 0, 260, 0, 0, 0, 0, 0, 0, 324, 698}));
    // Above a taller monitor's bottom, the band covers what lies below the panel too.
    EXPECT_EQ(PanelPlacement::bottomStrut(1080, {1920, 508, 375, 260})[3], 572);
}

}  // namespace
