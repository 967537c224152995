/*
 * Loads images from the main bundle by name, caching each one that loads, and makes variants as
 * copies that share the decoded source. imageNamed tries the SVG, then the PNG, then the name as
 * given, and applies cap insets from the resource table before caching.
 */
#include "uikit/UIImage.h"

#include <map>

#include "drawing/CGContext.h"
#include "drawing/ImageDecoder.h"
#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "uikit/ImageCapInsetsTable.h"
#include "uikit/UIColor.h"

namespace {

std::map<std::string, std::shared_ptr<UIImage>>& namedImages() {
    static std::map<std::string, std::shared_ptr<UIImage>> images;
    return images;
}

}  // namespace

UIImage::UIImage(std::shared_ptr<const DecodedImage> source) : source_(std::move(source)) {}

std::shared_ptr<UIImage> UIImage::templateImageNamed(const std::string& name) {
    // Each call returns a new template copy; the cached image keeps its own rendering mode.
    const auto image = imageNamed(name);
    return image ? image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate) : nullptr;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    auto& images = namedImages();
    // Only images that loaded are cached, so a missing name is searched for and logged again on
    // each call.
    if (const auto found = images.find(name); found != images.end()) {
        return found->second;
    }
    const NSBundle& bundle = NSBundle::mainBundle();
    std::optional<std::string> path = bundle.pathForResourceOfType(name, "svg");
    if (!path) {
        path = bundle.pathForResourceOfType(name, "png");
    }
    // A name may also carry its file's extension.
    const auto hasExtension = [&name](const std::string& extension) {
        // The name must be longer than the extension, so a bare ".svg" does not count.
        return name.size() > extension.size() &&
               name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    };
    if (!path && (hasExtension(".svg") || hasExtension(".png"))) {
        // Looked up with an empty type, for a name such as "key.png" that already carries its
        // extension.
        path = bundle.pathForResourceOfType(name, "");
    }
    if (!path) {
        NSLog("No image named %@ in %@", {name, bundle.resourcePath()});
        return nullptr;
    }
    std::shared_ptr<UIImage> image = imageWithContentsOfFile(*path);
    if (!image) {
        return nullptr;
    }
    image->name_ = name;
    // The table insets are set on the cached image, so every later imageNamed gets them.
    if (const std::optional<UIEdgeInsets> insets =
            ImageCapInsetsTable::mainTable().capInsetsForName(name)) {
        image->capInsets_ = *insets;
    }
    // Cached under the name as asked, so "key" and "key.svg" are kept apart.
    images[name] = image;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    std::string error;
    std::shared_ptr<const DecodedImage> source = ImageDecoder::installed().decodeFile(path, error);
    if (!source) {
        NSLog("Cannot read the image %@: %@", {path, error});
        return nullptr;
    }
    return std::make_shared<UIImage>(std::move(source));
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    // The copy shares source_ and keeps the name and cap insets; only the mode changes.
    auto image = std::make_shared<UIImage>(*this);
    image->renderingMode_ = mode;
    return image;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const {
    auto image = std::make_shared<UIImage>(*this);
    image->capInsets_ = insets;
    return image;
}

void UIImage::drawInContext(CGContext& context, CGRect rect, const UIColor* tint) const {
    CGImageStyle style;
    style.capInsets = capInsets_;
    style.isTemplate = renderingMode_ == UIImageRenderingModeAlwaysTemplate;
    // Without a tint the style keeps its default tint.
    if (tint) {
        style.tint = tint->cgColor();
    }
    context.drawImage(*source_, rect, style);
}

CGSize UIImage::size() const {
    return source_->size();
}

CGFloat UIImage::scale() const {
    return source_->scale();
}

// Images already handed out stay usable, since callers hold shared pointers; only later imageNamed
// calls load again.
void UIImage::clearNamedImageCache() {
    namedImages().clear();
}
