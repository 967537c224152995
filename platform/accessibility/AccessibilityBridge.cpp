#include "accessibility/AccessibilityBridge.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "accessibility/AccessibilityModuleEntry.h"
#include "accessibility/DeferredAccessibilityBridge.h"

namespace {

// The module's entry, loaded at the first start and kept: its types stay registered with
// GObject for the process's life. None, with the reason, when it cannot be loaded.
StartAccessibilityBridgeFunction moduleEntry(std::string& whyNot) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        whyNot = "cannot find the program's folder: " + error.message();
        return nullptr;
    }
    const std::string path = (program.parent_path() / kAccessibilityModulePath).string();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* reason = ::dlerror();
        whyNot = reason != nullptr ? reason : "cannot load " + path;
        return nullptr;
    }
    void* entry = ::dlsym(module, kStartAccessibilityBridgeSymbol);
    if (entry == nullptr) {
        whyNot = path + " has no " + kStartAccessibilityBridgeSymbol;
        return nullptr;
    }
    return reinterpret_cast<StartAccessibilityBridgeFunction>(entry);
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
