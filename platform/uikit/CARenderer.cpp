#include "uikit/CARenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "drawing/CGContext.h"
#include "quartzcore/DevicePixels.h"
#include "uikit/CALayerTreeDrawing.h"
#include "uikit/UIView.h"

namespace {

// Stands for "no clip": larger than any window.
constexpr CGRect kUnclipped{{-1e9, -1e9}, {2e9, 2e9}};

constexpr CGColor kCleared{0, 0, 0, 1};

bool isTranslation(const CGAffineTransform& t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
}

// Kept pictures are cut to what can show, widened by a margin and out to whole tiles of
// this many points, so that moving a little keeps the same picture.
constexpr CGFloat kPictureTile = 256;

CGFloat tileBelow(CGFloat value) {
    return std::floor(value / kPictureTile) * kPictureTile;
}

CGFloat tileAbove(CGFloat value) {
    return std::ceil(value / kPictureTile) * kPictureTile;
}

// The part of a picture's rectangle (in its view's coordinates) worth drawing, when the view
// is only moved by the transform and shows no more than the clip (in the root's): a label as
// long as a whole typed text, inside a field that shows one line of it, keeps a picture of
// about the field's size instead of one that grows with every character.
CGRect pictureRectInSight(CGRect rect, CGRect clip, const CGAffineTransform& transform) {
    const CGRect visible = CGRectOffset(clip, -transform.tx, -transform.ty);
    const CGFloat left = tileBelow(CGRectGetMinX(visible) - kPictureTile);
    const CGFloat top = tileBelow(CGRectGetMinY(visible) - kPictureTile);
    const CGRect sight =
        CGRectMake(left, top, tileAbove(CGRectGetMaxX(visible) + kPictureTile) - left,
                   tileAbove(CGRectGetMaxY(visible) + kPictureTile) - top);
    const CGRect cut = CGRectIntersection(rect, sight);
    // A view wholly out of sight is never drawn; its rectangle may stay as it is.
    return CGRectIsEmpty(cut) ? rect : cut;
}

// Folds the identity of the sibling drawn just below a view into its ancestors' order, so
// that a change of order anywhere above a view changes its value too.
std::uint64_t mixOrder(std::uint64_t order, std::uint64_t below) {
    std::uint64_t value = order ^ (below + 0x9e3779b97f4a7c15ULL + (order << 6) + (order >> 2));
    value ^= value >> 31;
    value *= 0xbf58476d1ce4e5b9ULL;
    return value ^ (value >> 29);
}

}  // namespace

// Everything that decides how a view looks on screen: two equal placements draw the same
// pixels in the same place.
struct CARenderer::Placement {
    // From the view's bounds coordinates to the root's.
    CGAffineTransform transform = CGAffineTransformIdentity;
    // What the ancestors that mask their subviews leave visible, in the root's coordinates.
    CGRect clip = kUnclipped;
    // The product of the view's and its ancestors' alphas.
    CGFloat alpha = 1;
    std::uint64_t order = 0;
    bool keepsPicture = false;
    CALayerContentsKey key;
    bool operator==(const Placement&) const = default;
};

// How a view was put on screen in the frame of `frame`.
struct CARenderer::Record {
    std::uint64_t frame = 0;
    Placement placement;
    // What the view's own drawing covers on screen, and what it and its subviews cover.
    CGRect screenRect = CGRectZero;
    CGRect subtreeRect = CGRectZero;
    CALayerContents contents;
};

// What a view hands down to its subviews while the tree is walked.
struct CARenderer::Walk {
    CGAffineTransform transform;
    CGRect clip;
    CGFloat alpha;
    std::uint64_t order;
};

CARenderer::CARenderer() = default;
CARenderer::~CARenderer() = default;

std::size_t CARenderer::keptPicturePixels() const {
    std::size_t pixels = 0;
    for (const auto& entry : records_) {
        if (const auto& picture = entry.second.contents.picture()) {
            const CGSize size = picture->size();
            pixels += static_cast<std::size_t>(std::ceil(size.width * picture->scale()) *
                                               std::ceil(size.height * picture->scale()));
        }
    }
    return pixels;
}

std::size_t CARenderer::keptPictureCount() const {
    return static_cast<std::size_t>(std::count_if(
        records_.begin(), records_.end(),
        [](const auto& entry) { return entry.second.contents.picture() != nullptr; }));
}

const DamageRegion& CARenderer::prepareFrame(const UIView& root, CGFloat scale) {
    if (!(scale > 0)) {
        scale = 1;
    }
    damage_.clear();
    const CGRect bounds = root.presentationBounds();
    const CGRect whole = CGRectMake(0, 0, bounds.size.width, bounds.size.height);
    const bool everything =
        invalidated_ || &root != root_ || bounds.size != size_ || scale != scale_;
    root_ = &root;
    size_ = bounds.size;
    scale_ = scale;
    invalidated_ = false;
    prepared_ = true;
    ++frame_;

    if (CALayer::isDrawn(root)) {
        const Walk top{CGAffineTransformMakeTranslation(-bounds.origin.x, -bounds.origin.y),
                       kUnclipped, 1, 0};
        visit(root, top, 0);
    }
    // Views drawn last time and not now were removed or hidden: what they covered shows
    // what is below them now.
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.frame == frame_) {
            ++it;
            continue;
        }
        damage_.add(it->second.screenRect);
        it = records_.erase(it);
    }
    if (everything) {
        damage_.clear();
        damage_.add(whole);
    }
    damage_.roundOutToPixels(scale_, whole);
    return damage_;
}

CGRect CARenderer::visit(const UIView& view, const Walk& parent, std::uint64_t below) {
    Record& record = records_[view.layer().identity()];
    const bool wasOnScreen = record.frame + 1 == frame_;
    Placement now;
    // The root's own place is the renderer's origin, wherever its centre is.
    now.transform = &view == root_
                        ? parent.transform
                        : CGAffineTransformConcat(CALayer::presentationTransformToSuperview(view),
                                                  parent.transform);
    now.clip = parent.clip;
    now.alpha = parent.alpha * std::fmin(view.presentationAlpha(), 1.0);
    now.order = mixOrder(parent.order, below);
    now.keepsPicture = CALayerContents::keepsPicture(view);
    now.key = CALayerContents::keyFor(view, scale_);

    const CGRect boundsOnScreen = CGRectApplyAffineTransform(now.key.bounds, now.transform);
    const CGRect ownClip = view.layer().masksToBounds()
                               ? CGRectIntersection(parent.clip, boundsOnScreen)
                               : parent.clip;
    if (now.keepsPicture && isTranslation(now.transform)) {
        const CGRect root = CGRectMake(0, 0, size_.width, size_.height);
        now.key.rect =
            pictureRectInSight(now.key.rect, CGRectIntersection(ownClip, root), now.transform);
    }
    // A view without a kept picture draws in its bounds, if at all: those on screen or the
    // model's, which content may follow while an animation shows others.
    const CGRect ownRect = CGRectUnion(now.key.bounds, now.key.modelBounds);
    const CGRect screenRect =
        now.keepsPicture
            ? CGRectIntersection(CGRectApplyAffineTransform(now.key.rect, now.transform), ownClip)
            : CGRectIntersection(CGRectApplyAffineTransform(ownRect, now.transform), parent.clip);

    if (!wasOnScreen) {
        damage_.add(screenRect);
    } else if (!(now == record.placement)) {
        damage_.add(record.screenRect);
        damage_.add(screenRect);
    }
    record.frame = frame_;
    record.placement = now;
    record.screenRect = screenRect;

    const Walk down{now.transform, ownClip, now.alpha, now.order};
    CGRect subtree = screenRect;
    std::uint64_t belowChild = 0;
    for (const std::shared_ptr<UIView>& subview : view.subviews()) {
        // Hidden siblings count in the order too, so hiding one leaves the others' order as
        // it was.
        if (CALayer::isDrawn(*subview)) {
            subtree = CGRectUnion(subtree, visit(*subview, down, belowChild));
        }
        belowChild = subview->layer().identity();
    }
    // Records stay where they are while others are added, so the reference still holds.
    record.subtreeRect = subtree;
    return subtree;
}

// Draws the views of one damaged area: only those records say cross it, each from its kept
// picture when it has one.
class CARenderer::KeptPictures final : public CALayerTreeDrawing::Painter {
public:
    KeptPictures(CARenderer& renderer, CGRect area) : renderer_(renderer), area_(area) {}

    bool entersView(const UIView& view) override {
        const auto found = renderer_.records_.find(view.layer().identity());
        if (found == renderer_.records_.end() || found->second.frame != renderer_.frame_ ||
            !CGRectIntersectsRect(found->second.subtreeRect, area_)) {
            return false;
        }
        // The painter draws a view's two parts before it enters any subview, and records
        // stay where they are while the tree is drawn, so the view's record holds for both.
        record_ = &found->second;
        ownInArea_ = CGRectIntersectsRect(record_->screenRect, area_);
        return true;
    }

    void drawBackground(const UIView& view, CGContext& context) override {
        if (ownInArea_) {
            renderer_.drawOwnContent(view, *record_, context);
        }
    }

    // Content that no picture is kept for is drawn every time, inside the view's clip.
    void drawContent(const UIView& view, CGContext& context) override {
        if (ownInArea_ && !record_->placement.keepsPicture) {
            view.drawInContext(context);
        }
    }

private:
    CARenderer& renderer_;
    CGRect area_;
    Record* record_ = nullptr;
    bool ownInArea_ = false;
};

void CARenderer::drawFrame(CGContext& context) {
    // Records describe the tree as prepareFrame found it: drawing from them without a fresh
    // comparison would show the last frame's tree over this one's damage.
    assert(prepared_ && "CARenderer::drawFrame needs a prepareFrame for this frame first");
    if (!prepared_ || root_ == nullptr) {
        return;
    }
    prepared_ = false;
    for (const CGRect& area : damage_.rects()) {
        context.saveGState();
        context.clipToRect(area, 0);
        context.fillRect(area, 0, kCleared);
        KeptPictures painter(*this, area);
        CALayerTreeDrawing::drawTree(*root_, context, painter);
        context.restoreGState();
    }
}

void CARenderer::drawOwnContent(const UIView& view, Record& record, CGContext& context) {
    const CALayerContentsKey& key = record.placement.key;
    if (!record.placement.keepsPicture) {
        if (key.background) {
            context.fillRect(key.bounds, key.cornerRadius, *key.background);
        }
        return;
    }
    if (record.contents.update(view, key)) {
        ++contentDraws_;
    }
    const auto& picture = record.contents.picture();
    if (!picture) {
        return;
    }
    CGRect place = key.rect;
    // A view that is only moved puts its picture on whole pixels, as it was drawn; a turned
    // or scaled one is drawn through the transform.
    if (isTranslation(record.placement.transform)) {
        const CGPoint offset = DevicePixels::offsetToNearestPixel(
            CGPointMake(record.placement.transform.tx + place.origin.x,
                        record.placement.transform.ty + place.origin.y),
            scale_);
        place.origin.x += offset.x;
        place.origin.y += offset.y;
    }
    context.drawImage(*picture, place, CGImageStyle{});
}
