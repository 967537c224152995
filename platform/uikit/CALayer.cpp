/*
 * Numbers each layer from one counter for the whole process, and asks the view to draw again only
 * when its corner radius or masking really changes.
 */
#include "uikit/CALayer.h"

#include "uikit/UIView.h"

namespace {

// Layers are made and changed on the main thread only.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

CALayer::CALayer(UIView& view)
    : view_(view), identity_(nextSerial()), contentsVersion_(nextSerial()) {}

void CALayer::contentsDidChange() {
    // The new version comes from the same counter as identities, so no version value is ever used
    // twice.
    contentsVersion_ = nextSerial();
}

void CALayer::setCornerRadius(CGFloat radius) {
    // Setting an equal value leaves the view as it is, with no new drawing.
    if (radius == cornerRadius_) {
        return;
    }
    cornerRadius_ = radius;
    view_.setNeedsDisplay();
}

void CALayer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_) {
        return;
    }
    masksToBounds_ = masks;
    view_.setNeedsDisplay();
}
