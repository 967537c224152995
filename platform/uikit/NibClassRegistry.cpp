/*
 * Keeps one process-wide map from class names to factories, seeded with the platform's view
 * classes, and makes objects by name from it.
 */
#include "uikit/NibClassRegistry.h"

#include <map>

#include "uikit/UIButton.h"
#include "uikit/UIControl.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace {

template <class T>
NibClassRegistry::Factory factoryOf() {
    return [] { return std::make_shared<T>(); };
}

// A function-local static is built on first use, so registrations from any code that runs before
// loading find it filled, whatever the order of static initialisation.
std::map<std::string, NibClassRegistry::Factory>& factories() {
    static std::map<std::string, NibClassRegistry::Factory> registered{
        {"UIView", factoryOf<UIView>()},           {"UIControl", factoryOf<UIControl>()},
        {"UIButton", factoryOf<UIButton>()},       {"UILabel", factoryOf<UILabel>()},
        {"UIImageView", factoryOf<UIImageView>()},
    };
    return registered;
}

}  // namespace

void NibClassRegistry::registerClass(const std::string& className, Factory factory) {
    if (!factory) {
        factories().erase(className);
        return;
    }
    // operator[] inserts or overwrites, so the last registration of a name wins.
    factories()[className] = std::move(factory);
}

bool NibClassRegistry::isRegistered(const std::string& className) {
    return factories().contains(className);
}

std::shared_ptr<NSObject> NibClassRegistry::makeObject(const std::string& className) {
    const auto found = factories().find(className);
    if (found == factories().end()) {
        return nullptr;
    }
    // The factory's result is returned as it is, which may be null.
    return found->second();
}
