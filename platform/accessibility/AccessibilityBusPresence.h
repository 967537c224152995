#pragma once

#include <functional>

// Whether the desktop runs an accessibility bus that a screen reader may listen on, so that
// the program pays for showing itself there only when someone can hear it. NO_AT_BRIDGE=1
// turns it off; AT_SPI_BUS_ADDRESS names a bus outright; else the session bus is asked
// whether org.a11y.Bus has an owner (asked, never started: an activation would start the bus
// for nobody).
class AccessibilityBusPresence {
public:
    using Environment = std::function<const char*(const char* variable)>;
    using NameHasOwner = std::function<bool()>;

    // The rule over the environment and the session bus's answer, which is asked only when
    // the environment leaves the question open.
    static bool present(const Environment& environment, const NameHasOwner& sessionBusHasOwner);
    // The rule over the process's environment and session bus.
    static bool present();
};
