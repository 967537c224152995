#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"

class UIColor;
class UIFont;
class UIImage;

// The drawing surface that views draw into, in points. The drawing back end implements
// it; views and layers only ever see this interface.
class CGContext {
public:
    virtual ~CGContext() = default;

    virtual void saveGState() = 0;
    virtual void restoreGState() = 0;
    virtual void concatCTM(const CGAffineTransform& transform) = 0;
    virtual void clipToRect(CGRect rect, CGFloat cornerRadius) = 0;

    // Everything drawn between these two calls is composited at once with the alpha.
    virtual void beginTransparencyLayer(CGFloat alpha) = 0;
    virtual void endTransparencyLayer() = 0;

    virtual void fillRect(CGRect rect, CGFloat cornerRadius, const UIColor& color) = 0;
    // A template image is drawn as a mask filled with the tint colour; a resizable image
    // keeps its cap insets unstretched.
    virtual void drawImage(const UIImage& image, CGRect rect, const UIColor* tint) = 0;
    // Text inside a box: aligned horizontally (0 left, 1 centre, 2 right, 4 natural),
    // centred vertically, wrapped at the box's width unless numberOfLines is 1 (0 means
    // no limit).
    virtual void drawText(const std::string& text, const UIFont& font, const UIColor& color,
                          CGRect rect, int alignment, int numberOfLines) = 0;
};
