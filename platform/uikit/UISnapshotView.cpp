#include "uikit/UISnapshotView.h"

#include "drawing/CGContext.h"
#include "uikit/UIImage.h"

UISnapshotView::UISnapshotView(std::shared_ptr<UIImage> image)
    : UIView(image ? CGRectMake(0, 0, image->size().width, image->size().height) : CGRectZero),
      image_(std::move(image)) {}

void UISnapshotView::drawInContext(CGContext& context) const {
    // While the view's size animates, the picture follows the size on screen.
    if (image_) {
        image_->drawInContext(context, presentationBounds(), nullptr);
    }
}
