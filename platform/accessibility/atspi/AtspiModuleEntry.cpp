#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "accessibility/AccessibilityModuleEntry.h"
#include "atspi/AtkAccessibilityBridge.h"

// The module's entry. The program keeps the module loaded for good: the GObject types it
// registers cannot be unloaded.
extern "C" __attribute__((visibility("default"))) AccessibilityBridge*
glyphboard_start_accessibility_bridge(const AccessibleNode& root,
                                      AccessibilityBridge::ActionHandler actions,
                                      std::string& whyNot) {
    if (AtkAccessibilityBridge::isRunning()) {
        whyNot = "an accessibility bridge already runs";
        return nullptr;
    }
    auto bridge = std::make_unique<AtkAccessibilityBridge>(root, std::move(actions));
    if (!bridge->join(whyNot)) {
        return nullptr;
    }
    return bridge.release();
}

static_assert(std::is_same_v<decltype(&glyphboard_start_accessibility_bridge),
                             StartAccessibilityBridgeFunction>);
