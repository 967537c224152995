#pragma once

#include <optional>

#include "foundation/CGGeometry.h"

class NSUserDefaults;

// Where the person wants the keyboard's desktop window, kept in the store: whether the panel
// lies along the bottom of the screen or floats, and where each kind of window was left on
// monitors of each size, so that the next start opens there.
class StoredWindowPlace {
public:
    // The store's keys: "bottom" or "floating"; and a dictionary from "panel 1024x768" or
    // "window 1024x768" (the kind of window and its monitor's size) to the window's top left
    // corner, [x, y].
    static constexpr const char* kPlaceKey = "PanelPlace";
    static constexpr const char* kOriginsKey = "WindowOrigins";
    // The most monitor sizes kept; a place beyond them replaces the others.
    static constexpr std::size_t kMostOrigins = 16;

    enum class PanelPlace { Bottom, Floating };
    // The floating panel, and the window with the field.
    enum class Kind { Panel, Window };

    // The place stored; along the bottom when none is, or what is stored is no place.
    static PanelPlace panelPlace(const NSUserDefaults& store);
    static void setPanelPlace(NSUserDefaults& store, PanelPlace place);

    // Where the window of the kind was left on a monitor of the size; none when it was not,
    // or what is stored is no place.
    static std::optional<CGPoint> origin(const NSUserDefaults& store, Kind kind, int screenWidth,
                                         int screenHeight);
    // Keeps where the window was left, leaving the store untouched when it holds that.
    static void keepOrigin(NSUserDefaults& store, Kind kind, int screenWidth, int screenHeight,
                           CGPoint origin);
};
