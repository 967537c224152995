#include "window/PanelPlacement.h"

#include <algorithm>

PanelPlacement::Rect PanelPlacement::alongBottom(Rect workArea, int width, int height) {
    const int fitted = std::min(width, std::max(1, workArea.width));
    return {workArea.x + (workArea.width - fitted) / 2, workArea.y + workArea.height - height,
            fitted, height};
}

PanelPlacement::Rect PanelPlacement::keptOnScreen(Rect screen, Rect window) {
    const auto axis = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    window.x = axis(window.x, window.width, screen.x, screen.width);
    window.y = axis(window.y, window.height, screen.y, screen.height);
    return window;
}

std::array<long, 12> PanelPlacement::bottomStrut(int rootHeight, Rect panel) {
    // Left, right, top and bottom; then the left's and the right's start and end y, the
    // top's and the bottom's start and end x.
    std::array<long, 12> strut{};
    strut[3] = std::max(0, rootHeight - panel.y);
    strut[10] = panel.x;
    strut[11] = panel.x + std::max(1, panel.width) - 1;
    return strut;
}
