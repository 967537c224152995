#pragma once

#include <memory>

#include "uikit/UIImage.h"
#include "uikit/UIView.h"

// A view that shows an image stretched to its bounds, template images in its tint colour.
// Image views take no touches unless told to.
class UIImageView : public UIView {
public:
    UIImageView();
    explicit UIImageView(CGRect frame);  // initWithFrame:
    // initWithImage: the frame is the image's size at the origin.
    explicit UIImageView(std::shared_ptr<UIImage> image,
                         std::shared_ptr<UIImage> highlightedImage = nullptr);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image);
    // What the view shows while highlighted, when set.
    const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The image shown now.
    const std::shared_ptr<UIImage>& currentImage() const;

    // The image's size; no intrinsic size without an image.
    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;

    void drawInContext(CGContext& context) const override;

private:
    void imageDidChange();

    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
};
