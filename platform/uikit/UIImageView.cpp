#include "uikit/UIImageView.h"

#include <utility>

#include "drawing/CGContext.h"

UIImageView::UIImageView() {
    // An image view shows; touches fall through to the view behind it.
    setUserInteractionEnabled(false);
}

UIImageView::UIImageView(CGRect frame) : UIImageView() {
    setFrame(frame);
}

UIImageView::UIImageView(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage)
    : UIImageView() {
    image_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
    if (image_) {
        setFrame({CGPointZero, image_->size()});
    }
}

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    if (image == image_) {
        return;
    }
    image_ = std::move(image);
    imageDidChange();
}

void UIImageView::setHighlightedImage(std::shared_ptr<UIImage> image) {
    if (image == highlightedImage_) {
        return;
    }
    highlightedImage_ = std::move(image);
    imageDidChange();
}

void UIImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    imageDidChange();
}

void UIImageView::imageDidChange() {
    setNeedsDisplay();
    // Constraints that follow the image's size are the superview's to apply again.
    if (UIView* parent = superview()) {
        parent->setNeedsLayout();
    }
}

const std::shared_ptr<UIImage>& UIImageView::currentImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

CGSize UIImageView::intrinsicContentSize() const {
    const auto& image = currentImage();
    return image ? image->size() : CGSize{-1, -1};
}

CGSize UIImageView::sizeThatFits(CGSize size) const {
    const auto& image = currentImage();
    return image ? image->size() : UIView::sizeThatFits(size);
}

void UIImageView::drawInContext(CGContext& context) const {
    const auto& image = currentImage();
    if (!image) {
        return;
    }
    const bool isTemplate = image->renderingMode() == UIImageRenderingModeAlwaysTemplate;
    const UIColorPtr tint = isTemplate ? tintColor() : nullptr;
    // While the view's size animates, the image fills the size on screen, as a snapshot's
    // picture does.
    image->drawInContext(context, presentationBounds(), tint.get());
}
