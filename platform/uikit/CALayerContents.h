#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "drawing/CGColor.h"
#include "drawing/DecodedImage.h"
#include "foundation/CGGeometry.h"

class UIView;

// Everything a view's own picture (its background and drawInContext) depends on. Two equal
// keys draw the same pixels, so a picture is kept for as long as its key stays the same.
struct CALayerContentsKey {
    std::uint64_t version = 0;
    // Where the picture lies in the view's bounds coordinates, rounded out to whole pixels.
    CGRect rect;
    // The bounds on screen, and the model's, which content such as text is laid out in
    // while an animation shows other bounds.
    CGRect bounds;
    CGRect modelBounds;
    std::optional<CGColor> background;
    std::optional<CGColor> tint;
    CGFloat cornerRadius = 0;
    bool masksToBounds = false;
    CGFloat scale = 1;
    bool operator==(const CALayerContentsKey&) const = default;
};

// A view's own picture at the output's scale, as a layer keeps its backing store: drawn once
// and then only copied while the view moves, fades or scrolls.
class CALayerContents {
public:
    // Whether the view draws anything of its own that is worth keeping: content, or a
    // background with rounded corners. A plain rectangle of colour is cheaper to fill.
    static bool keepsPicture(const UIView& view);
    // The key of the view's picture as it looks now; keepsPicture must hold.
    static CALayerContentsKey keyFor(const UIView& view, CGFloat scale);

    const CALayerContentsKey& key() const { return key_; }
    const std::shared_ptr<const DecodedImage>& picture() const { return picture_; }

    // Draws the picture again when the view's key changed; true when it did.
    bool update(const UIView& view, const CALayerContentsKey& key);

private:
    CALayerContentsKey key_;
    bool drawn_ = false;
    std::shared_ptr<const DecodedImage> picture_;
};
