#pragma once

#include <memory>
#include <string>

#include "foundation/CGGeometry.h"
#include "uikit/UIEdgeInsets.h"

// The pixels or the vector drawing behind an image; defined by the drawing back end so
// that no drawing library's types reach the views.
struct ImageSource;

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

    // For the drawing back end.
    const ImageSource& source() const { return *source_; }

    // Forgets the images kept by name (tests that switch the resource folder).
    static void clearNamedImageCache();

    // An image of its own pixels or drawing (the image contexts make bitmap images so).
    explicit UIImage(std::shared_ptr<const ImageSource> source);

private:
    std::shared_ptr<const ImageSource> source_;
    UIImageRenderingMode renderingMode_ = UIImageRenderingModeAutomatic;
    UIEdgeInsets capInsets_;
    std::string name_;
};

using UIImagePtr = std::shared_ptr<UIImage>;
