#pragma once

#include <string>

#include "accessibility/AccessibilityBridge.h"

// The one function that the bridge's module (glyphboard-atspi.so, loaded only when an
// accessibility bus runs) exports: it starts a bridge, or answers none with the reason. The
// module's actions are called at once, from the bus's call; the program defers them.
extern "C" {
using StartAccessibilityBridgeFunction =
    AccessibilityBridge* (*)(const AccessibleNode& root, AccessibilityBridge::ActionHandler actions,
                             std::string& whyNot);
}

inline constexpr const char* kStartAccessibilityBridgeSymbol =
    "glyphboard_start_accessibility_bridge";
// Where the module lies, from the program's folder, built and installed alike.
inline constexpr const char* kAccessibilityModulePath = "../libexec/glyphboard/glyphboard-atspi.so";
