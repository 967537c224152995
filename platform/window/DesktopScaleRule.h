#pragma once

#include <optional>
#include <string>

#include "foundation/CGGeometry.h"

// Pixels per point at which a desktop window opens: the scale given on the command line,
// else the toolkit scale that the session sets (GDK_SCALE), else the font resolution that
// the desktop publishes to X clients (the Xft.dpi resource, 96 dots to the inch being a
// scale of 1), else 1. A value that is no number, or lies outside the scales a keyboard can
// be drawn at, is passed over for the next.
class DesktopScaleRule {
public:
    // The least and the largest scale a desktop value may give.
    static constexpr CGFloat kSmallest = 0.5;
    static constexpr CGFloat kLargest = 4;
    // The resolution of a scale of 1.
    static constexpr CGFloat kBaseDotsPerInch = 96;

    enum class Source { Option, ToolkitScale, FontResolution, Default };
    struct Choice {
        CGFloat scale = 1;
        Source source = Source::Default;
        bool operator==(const Choice&) const = default;
    };

    // The option's scale, the text of GDK_SCALE (null when unset) and the text of the
    // Xft.dpi resource (none when the desktop publishes none).
    static Choice choose(std::optional<CGFloat> option, const char* toolkitScale,
                         const std::optional<std::string>& fontResolution);

private:
    static std::optional<CGFloat> scaleFrom(const std::string& text, CGFloat divisor);
};
