#pragma once

#include <memory>

#include "drawing/CGColor.h"
#include "foundation/CGGeometry.h"

// An RGBA colour with components from 0 to 1.
class UIColor {
public:
    UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    static std::shared_ptr<UIColor> colorWithRedGreenBlueAlpha(CGFloat red, CGFloat green,
                                                               CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> colorWithWhiteAlpha(CGFloat white, CGFloat alpha);
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> clearColor();
    static std::shared_ptr<UIColor> darkGrayColor();   // grey 1/3
    static std::shared_ptr<UIColor> lightGrayColor();  // grey 2/3
    static std::shared_ptr<UIColor> grayColor();       // grey 1/2
    static std::shared_ptr<UIColor> redColor();

    std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

    CGFloat red() const { return red_; }
    CGFloat green() const { return green_; }
    CGFloat blue() const { return blue_; }
    CGFloat alpha() const { return alpha_; }
    // The components, as the drawing back end takes them.
    CGColor cgColor() const { return {red_, green_, blue_, alpha_}; }

    bool operator==(const UIColor&) const = default;

private:
    CGFloat red_, green_, blue_, alpha_;
};

using UIColorPtr = std::shared_ptr<UIColor>;

// Two colour references are equal when both are absent or both hold equal colours.
inline bool UIColorEqual(const UIColorPtr& a, const UIColorPtr& b) {
    return a == b || (a && b && *a == *b);
}
