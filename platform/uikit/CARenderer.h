#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"
#include "quartzcore/DamageRegion.h"
#include "uikit/CALayerContents.h"

class CGContext;
class UIView;

// Draws a view tree frame after frame, drawing again only what changed. Each frame it
// compares every visible view with how it was put on screen last time (where, how
// transparent, clipped by what, in which order, with which content) and marks the
// rectangles that such a view covered and now covers; then it draws only those, from a
// picture kept for each view's own content. Moving, scrolling or fading views thus draws
// no text or image at all, only copies of pictures.
//
// Pictures are placed on whole output pixels while their view is only moved, so text stays
// as sharp as it was drawn. A renderer keeps its own records and pictures: two renderers of
// one tree draw the same pixels.
class CARenderer {
public:
    CARenderer();
    ~CARenderer();
    CARenderer(const CARenderer&) = delete;
    CARenderer& operator=(const CARenderer&) = delete;

    // Compares the tree with the last frame and returns what must be drawn again, in the
    // root's coordinates with its top left at the origin, rounded out to whole pixels at the
    // scale. The first frame, and the first after the root's size or the scale changed or
    // after invalidate(), covers the whole root.
    const DamageRegion& prepareFrame(const UIView& root, CGFloat scale);
    // Draws the damage that prepareFrame returned into a context that holds the root's
    // picture at that scale: each damaged rectangle is cleared to black and every view
    // crossing it is drawn again. Each drawFrame takes the prepareFrame just before it, with
    // nothing changed in between by the renderer; a drawFrame without one is a programming
    // error, stopped by an assertion in debug builds and drawing nothing otherwise.
    void drawFrame(CGContext& context);
    // The next frame draws everything again (the picture it draws into was lost, say).
    void invalidate() {
        invalidated_ = true;
        prepared_ = false;
    }

    const DamageRegion& damage() const { return damage_; }
    // How many times a view's own content was drawn into its picture, since the start.
    std::uint64_t contentDrawCount() const { return contentDraws_; }
    // How many views have a picture kept now, and how many pixels those pictures hold.
    // A picture holds no more of its view than can show, with a margin.
    std::size_t keptPictureCount() const;
    std::size_t keptPicturePixels() const;

private:
    struct Placement;
    struct Record;
    struct Walk;
    class KeptPictures;

    // Records how the visible view and its subviews are put on screen now, marks what
    // changed, and returns what the view and its subviews cover.
    CGRect visit(const UIView& view, const Walk& parent, std::uint64_t below);
    void drawOwnContent(const UIView& view, Record& record, CGContext& context);

    std::unordered_map<std::uint64_t, Record> records_;
    const UIView* root_ = nullptr;
    CGSize size_{};
    CGFloat scale_ = 0;
    std::uint64_t frame_ = 0;
    bool invalidated_ = true;
    // Whether prepareFrame compared the tree for a frame that drawFrame has not drawn yet.
    bool prepared_ = false;
    DamageRegion damage_;
    std::uint64_t contentDraws_ = 0;
};
