#pragma once

#include <optional>
#include <string>

#include "drawing/CGColor.h"
#include "drawing/DecodedImage.h"
#include "drawing/FontDescription.h"
#include "drawing/NSTextAlignment.h"
#include "drawing/UIEdgeInsets.h"
#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"

// How an image covers its rectangle. Cap insets (in points) keep their borders unstretched;
// a template image is drawn as a mask filled with the tint (black without one), and any
// other image ignores the tint.
struct CGImageStyle {
    UIEdgeInsets capInsets;
    bool isTemplate = false;
    std::optional<CGColor> tint;
};

// The drawing surface that views draw into, in points. The drawing back end implements
// it; views and layers only ever see this interface, and it takes plain values, so the
// back end never sees the toolkit's classes.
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

    virtual void fillRect(CGRect rect, CGFloat cornerRadius, CGColor color) = 0;
    // Draws an image that the installed image decoder or an offscreen canvas made.
    virtual void drawImage(const DecodedImage& image, CGRect rect, const CGImageStyle& style) = 0;
    // Text inside a box: aligned horizontally (justified and natural text sit at the left),
    // centred vertically, wrapped at the box's width unless numberOfLines is 1 (0 means no
    // limit).
    virtual void drawText(const std::string& text, const FontDescription& font, CGColor color,
                          CGRect rect, NSTextAlignment alignment, int numberOfLines) = 0;
};
