#pragma once

#include <optional>
#include <string>

// The font resolution that the desktop publishes to X clients: the Xft.dpi resource of the
// resource database on the root window (what xrdb loads), as text.
class X11FontResolution {
public:
    // None when DISPLAY names no X server that answers, or the resource is not set.
    static std::optional<std::string> read();
};
