#pragma once

#include <memory>

#include "uikit/UIView.h"

class UIImage;

// A view that shows a captured picture of another view, stretched to its bounds.
class UISnapshotView : public UIView {
public:
    explicit UISnapshotView(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }

    void drawInContext(CGContext& context) const override;

private:
    std::shared_ptr<UIImage> image_;
};
