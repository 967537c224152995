#include "accessibility/AccessibilityBridge.h"

#include <utility>

#include "accessibility/AccessibilityModuleEntry.h"
#include "accessibility/DeferredAccessibilityBridge.h"
#include "foundation/ProgramModule.h"

namespace {

// The module's entry, loaded at the first start and kept: its types stay registered with
// GObject for the process's life. None, with the reason, when it cannot be loaded.
StartAccessibilityBridgeFunction moduleEntry(std::string& whyNot) {
    return reinterpret_cast<StartAccessibilityBridgeFunction>(
        ProgramModule::entry(kAccessibilityModulePath, kStartAccessibilityBridgeSymbol, whyNot));
}

}  // namespace

std::unique_ptr<AccessibilityBridge> AccessibilityBridge::start(const AccessibleNode& root,
                                                                ActionHandler actions,
                                                                std::string& whyNot) {
    const StartAccessibilityBridgeFunction startModule = moduleEntry(whyNot);
    if (startModule == nullptr) {
        return nullptr;
    }
    auto bridge = std::make_unique<DeferredAccessibilityBridge>(std::move(actions));
    const bool started = bridge->start([&](ActionHandler deferred) {
        return std::unique_ptr<AccessibilityBridge>(startModule(root, std::move(deferred), whyNot));
    });
    if (!started) {
        return nullptr;
    }
    return bridge;
}
