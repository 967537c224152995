/*
 * Turns the first usable of the command-line option, the GDK_SCALE text and the Xft.dpi text into
 * a scale, and notes which of them gave it.
 */
#include "window/DesktopScaleRule.h"

#include <charconv>
#include <cmath>

std::optional<CGFloat> DesktopScaleRule::scaleFrom(const std::string& text, CGFloat divisor) {
    // Resources and the environment may carry blanks around the number.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    double value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // The whole trimmed text must be the number: "2x" stops early and fails. Text such as "inf"
    // parses but is not finite, so it is refused.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    // An Xft.dpi of "144" divided by 96 gives 1.5. GDK_SCALE is divided by 1, so "2" gives 2. A
    // result of 8 lies outside 0.5 to 4 and is passed over.
    const CGFloat scale = value / divisor;
    if (scale < kSmallest || scale > kLargest) {
        return std::nullopt;
    }
    return scale;
}

DesktopScaleRule::Choice DesktopScaleRule::choose(
    std::optional<CGFloat> option, const char* toolkitScale,
    const std::optional<std::string>& fontResolution) {
    if (option) {
        // The option is returned as given, without the range check the desktop values get.
        return {*option, Source::Option};
    }
    if (toolkitScale != nullptr) {
        if (const auto scale = scaleFrom(toolkitScale, 1)) {
            return {*scale, Source::ToolkitScale};
        }
    }
    if (fontResolution) {
        if (const auto scale = scaleFrom(*fontResolution, kBaseDotsPerInch)) {
            return {*scale, Source::FontResolution};
        }
    }
    // Nothing usable: the defaults, scale 1 from Source::Default.
    return {};
}
