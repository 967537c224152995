/*
 * Factory functions that each return a new shared colour object. The named greys, black, white and
 * clear all go through the white form, which puts one value into red, green and blue.
 */
#include "uikit/UIColor.h"

std::shared_ptr<UIColor> UIColor::colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green,
                                                             CGFloat blue, CGFloat alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}

std::shared_ptr<UIColor> UIColor::colorWithWhiteAlpha(CGFloat white, CGFloat alpha) {
    return std::make_shared<UIColor>(white, white, white, alpha);
}

std::shared_ptr<UIColor> UIColor::blackColor() {
    return colorWithWhiteAlpha(0, 1);
}
std::shared_ptr<UIColor> UIColor::whiteColor() {
    return colorWithWhiteAlpha(1, 1);
}
std::shared_ptr<UIColor> UIColor::clearColor() {
    return colorWithWhiteAlpha(0, 0);
}
std::shared_ptr<UIColor> UIColor::darkGrayColor() {
    return colorWithWhiteAlpha(1.0 / 3.0, 1);
}
std::shared_ptr<UIColor> UIColor::lightGrayColor() {
    return colorWithWhiteAlpha(2.0 / 3.0, 1);
}
std::shared_ptr<UIColor> UIColor::grayColor() {
    return colorWithWhiteAlpha(0.5, 1);
}
std::shared_ptr<UIColor> UIColor::redColor() {
    return colorWithRedGreenBlueAlpha(1, 0, 0, 1);
}

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const {
    // Keeps this colour's red, green and blue and replaces only the alpha: grey 0.5 with alpha
    // 0.25 gives (0.5, 0.5, 0.5, 0.25).
    return std::make_shared<UIColor>(red_, green_, blue_, alpha);
}
