#pragma once

#include <cstdint>
#include <optional>

// The desktop's preference for dark or light windows, as the settings portal tells it
// over the session bus ("org.freedesktop.appearance" "color-scheme").
enum class DesktopColorScheme { NoPreference, Dark, Light };

class DesktopColorSchemeReader {
public:
    // The portal's number: 1 prefers dark, 2 prefers light, anything else no preference.
    static DesktopColorScheme fromPortalValue(std::uint32_t value);
    // Asks the portal, waiting at most timeoutMilliseconds; none when no session bus or no
    // portal answers, which is no error: most desktops without one have no preference.
    static std::optional<DesktopColorScheme> read(int timeoutMilliseconds = 500);
};
