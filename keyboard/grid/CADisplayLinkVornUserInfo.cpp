#include "keyboard/grid/CADisplayLinkVornUserInfo.h"

#include "quartzcore/CADisplayLink.h"

namespace {

// The associated-object key of this addition: the address of a variable of its own.
const char kUserInfoKey = 0;

}  // namespace

std::optional<PlistValue::Dictionary> Vorn_userInfo(const CADisplayLink& link) {
    const std::any* stored = link.associatedObject(&kUserInfoKey);
    if (!stored) {
        return std::nullopt;
    }
    if (const auto* dictionary = std::any_cast<PlistValue::Dictionary>(stored)) {
        return *dictionary;
    }
    return std::nullopt;
}

void setVorn_userInfo(CADisplayLink& link, PlistValue::Dictionary userInfo) {
    link.setAssociatedObject(&kUserInfoKey, std::move(userInfo));
}
