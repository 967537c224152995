/*
 * Associated objects live in a map keyed by address, where storing an empty value removes the key;
 * the base name lookups answer false and give no selector.
 */
#include "foundation/NSObject.h"

void NSObject::setAssociatedObject(const void* key, std::any value) {
    if (!value.has_value()) {
        associatedObjects_.erase(key);
        return;
    }
    associatedObjects_[key] = std::move(value);
}

const std::any* NSObject::associatedObject(const void* key) const {
    const auto found = associatedObjects_.find(key);
    return found == associatedObjects_.end() ? nullptr : &found->second;
}

bool NSObject::setValueForKey(const std::any& /*value*/, const std::string& /*key*/) {
    return false;
}

NSObject::Selector NSObject::methodForSelector(const std::string& /*name*/) {
    return nullptr;
}
