#pragma once

#include <cstdint>

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"

class CGContext;
class UIView;

// The drawing side of a view: what the view keeps for its own drawing, and drawing the
// view with its subviews into a context.
class CALayer {
public:
    explicit CALayer(UIView& view);

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);

    UIView& view() const { return view_; }

    // A number no other layer of this process ever has, so that a renderer's record of a
    // layer cannot be mistaken for a later layer at the same address.
    std::uint64_t identity() const { return identity_; }
    // Changes, to a value never used before, whenever the view's own content may draw
    // differently: a renderer keeps the content it drew while this stays the same.
    std::uint64_t contentsVersion() const { return contentsVersion_; }
    void contentsDidChange();

    // Draws the view and its subviews, as they are on screen now, with the view's bounds
    // at the context's origin.
    void renderInContext(CGContext& context) const;

    // Whether a view is drawn at all: not hidden, and not so transparent that it takes no
    // touches either.
    static bool isDrawn(const UIView& view);
    // Maps a view's own coordinates to its superview's as the view is on screen now.
    static CGAffineTransform presentationTransformToSuperview(const UIView& view);

private:
    UIView& view_;
    std::uint64_t identity_;
    std::uint64_t contentsVersion_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
};
