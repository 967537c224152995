#pragma once

#include <memory>
#include <string>

#include "drawing/DecodedImage.h"
#include "drawing/UIEdgeInsets.h"
#include "foundation/CGGeometry.h"

class CGContext;
class UIColor;

enum UIImageRenderingMode : long {
    UIImageRenderingModeAutomatic = 0,
    UIImageRenderingModeAlwaysOriginal = 1,
    UIImageRenderingModeAlwaysTemplate = 2,
};

// An immutable picture: a vector drawing from the resources, a bitmap from a PNG file or
// a bitmap captured from drawing. Variants (another rendering mode, cap insets) share
// the same source, so making them is cheap.
class UIImage {
public:
    // NAME.svg, or NAME.png, from the main bundle's resources (a name may also end in
    // its extension); none when there is neither. Loaded images are kept by name, so asking again
    // gives the same image. Images listed in the resources' CapInsets.plist come with those cap
    // insets.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // The named image as a template, drawn in the tint colour, as the keys' symbols are;
    // none when there is no such image.
    static std::shared_ptr<UIImage> templateImageNamed(const std::string& name);
    // An SVG or PNG file by its path; none (with a logged reason) when it cannot be read.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);

    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;

    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    // In points.
    CGSize size() const;
    // Pixels per point of a bitmap image; 1 for vector images.
    CGFloat scale() const;
    UIEdgeInsets capInsets() const { return capInsets_; }
    // Empty for images not loaded by name.
    const std::string& name() const { return name_; }

    // What the drawing back end decoded: the pixels or the vector drawing.
    const DecodedImage& source() const { return *source_; }

    // Draws the image over the rectangle with its cap insets; a template image is filled with
    // the tint (black without one), any other image ignores it.
    void drawInContext(CGContext& context, CGRect rect, const UIColor* tint) const;

    // Forgets the images kept by name (tests that switch the resource folder).
    static void clearNamedImageCache();

    // An image of its own pixels or drawing (the image contexts make bitmap images so).
    explicit UIImage(std::shared_ptr<const DecodedImage> source);

private:
    std::shared_ptr<const DecodedImage> source_;
    UIImageRenderingMode renderingMode_ = UIImageRenderingModeAutomatic;
    UIEdgeInsets capInsets_;
    std::string name_;
};

using UIImagePtr = std::shared_ptr<UIImage>;
