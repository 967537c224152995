/*
 * Keeps the view tree: geometry stored as center, bounds and transform with the frame derived from
 * them, appearance, the subview hierarchy and its window, layout and constraint passes, coordinate
 * conversion, hit testing and recogniser ownership. One static presentation object, set by
 * setPresentation, is told through willChange before an animatable model value changes, and is
 * asked for on-screen values only for views flagged as animated. Changes to the picture end in
 * setNeedsComposite, which reaches the window only while the view is in one. Layout marks climb to
 * the root so that layoutIfNeeded can descend and skip unmarked subtrees.
 */
#include "uikit/UIView.h"

#include <algorithm>
#include <cmath>

#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// Below this alpha a view is not seen and touches pass through it.
constexpr CGFloat kInvisibleAlpha = 0.01;

// A function-local static shared by every view; while it is null, willChange tells no one and the
// presentation getters return model values.
UIViewPresentation*& currentPresentation() {
    static UIViewPresentation* presentation = nullptr;
    return presentation;
}

// The middle of the bounds in the view's own coordinates: origin (10, 0) and size 100×40 give (60,
// 20).
CGPoint boundsMiddle(CGRect bounds) {
    return {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
}

// How far a view's edges and size move when its superview grows by delta along one
// axis: the flexible parts share the change in proportion to their current lengths.
void autoresizeAxis(bool flexibleLeading, bool flexibleLength, bool flexibleTrailing,
                    CGFloat leading, CGFloat length, CGFloat trailing, CGFloat delta,
                    CGFloat& newOrigin, CGFloat& newLength) {
    // An axis with no flexible part, or a zero change, keeps the old origin and length.
    newOrigin = leading;
    newLength = length;
    // Weights are the current lengths of the flexible parts, negative lengths counting as zero;
    // the trailing weight only affects the split, as the trailing margin is not returned.
    const CGFloat weights[3] = {flexibleLeading ? std::max<CGFloat>(leading, 0) : 0,
                                flexibleLength ? std::max<CGFloat>(length, 0) : 0,
                                flexibleTrailing ? std::max<CGFloat>(trailing, 0) : 0};
    const int flexibleCount = int(flexibleLeading) + int(flexibleLength) + int(flexibleTrailing);
    if (flexibleCount == 0 || delta == 0) {
        return;
    }
    const CGFloat total = weights[0] + weights[1] + weights[2];
    auto share = [&](int part, bool flexible) {
        if (!flexible) {
            return CGFloat(0);
        }
        // Example: the superview grows from 300 to 360, subview at x 50, width 100, trailing 150,
        // left margin and width flexible: total 150, the origin gains 60·50/150 = 20 and the width
        // 40, giving x 70, width 140, trailing still 150. If every flexible part has zero length
        // the change is split evenly.
        return total > 0 ? delta * weights[part] / total : delta / flexibleCount;
    };
    newOrigin = leading + share(0, flexibleLeading);
    newLength = length + share(1, flexibleLength);
}

}  // namespace

UIView::UIView() {
    userInteractionEnabled_ = true;
}

// The frame's midpoint becomes the center and its size the bounds' size at origin zero, so with
// the identity transform frame() gives the rectangle back.
UIView::UIView(CGRect frame) : UIView() {
    center_ = {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    bounds_ = {{0, 0}, {CGRectGetWidth(frame), CGRectGetHeight(frame)}};
}

UIView::~UIView() {
    // The presentation hears of the destruction only for views flagged as animated.
    if (hasPresentationAnimations_ && currentPresentation()) {
        currentPresentation()->viewWillBeDestroyed(*this);
    }
    // Subviews held elsewhere outlive this view; they are left with no superview instead of a
    // dangling pointer.
    for (const auto& subview : subviews_) {
        subview->superview_ = nullptr;
    }
    // A recogniser kept alive elsewhere must not point at this view any more.
    for (const auto& recognizer : gestureRecognizers_) {
        recognizer->setView(nullptr);
    }
}

void UIView::setPresentation(UIViewPresentation* presentation) {
    currentPresentation() = presentation;
}

void UIView::willChange(UIViewAnimatableProperty property) {
    if (UIViewPresentation* presentation = currentPresentation()) {
        presentation->viewWillChange(*this, property);
    }
}

// Geometry -------------------------------------------------------------------------------

CGRect UIView::frame() const {
    // The bounds' size centered on the origin, run through the transform, then moved to the
    // center; the bounds' origin plays no part. Center (50, 20), size 100×40 and identity give (0,
    // 0, 100, 40); a rotation gives the rectangle enclosing the turned bounds.
    const CGRect local = CGRectMake(-bounds_.size.width / 2, -bounds_.size.height / 2,
                                    bounds_.size.width, bounds_.size.height);
    return CGRectOffset(CGRectApplyAffineTransform(local, transform_), center_.x, center_.y);
}

void UIView::setFrame(CGRect frame) {
    // Standardizing turns negative widths and heights positive before center and size are taken.
    frame = CGRectStandardize(frame);
    setCenter({CGRectGetMidX(frame), CGRectGetMidY(frame)});
    // With a transform the platform leaves the size undefined; keeping it is the least
    // surprising choice for a view that is only being moved.
    if (CGAffineTransformIsIdentity(transform_)) {
        setBounds({bounds_.origin, frame.size});
    }
}

void UIView::setBounds(CGRect bounds) {
    // Equal bounds return early: the presentation is not told and no composite is asked for.
    if (bounds == bounds_) {
        return;
    }
    willChange(UIViewAnimatableProperty::Bounds);
    // Only a change in size, not in origin, leads to layout and autoresizing.
    const CGSize oldSize = bounds_.size;
    bounds_ = bounds;
    setNeedsComposite();
    if (oldSize != bounds_.size) {
        boundsSizeDidChange(oldSize);
    }
}

void UIView::setCenter(CGPoint center) {
    if (center == center_) {
        return;
    }
    // willChange runs while center_ still holds the old value.
    willChange(UIViewAnimatableProperty::Center);
    center_ = center;
    setNeedsComposite();
}

void UIView::setTransform(CGAffineTransform transform) {
    if (transform == transform_) {
        return;
    }
    willChange(UIViewAnimatableProperty::Transform);
    transform_ = transform;
    setNeedsComposite();
}

void UIView::boundsSizeDidChange(CGSize oldSize) {
    // A size change asks for layout even when autoresizing is off.
    setNeedsLayout();
    if (!autoresizesSubviews_) {
        return;
    }
    // The growth of the bounds; negative when shrinking.
    const CGFloat dw = bounds_.size.width - oldSize.width;
    const CGFloat dh = bounds_.size.height - oldSize.height;
    // Iterating over a copy keeps the loop valid if the subview list changes while frames are set.
    for (const auto& subview : std::vector(subviews_)) {
        const unsigned mask = subview->autoresizingMask_;
        // Subviews without a mask, or placed by constraints instead of their mask, stay as they
        // are.
        if (mask == UIViewAutoresizingNone || !subview->translatesAutoresizing_) {
            continue;
        }
        const CGRect f = subview->frame();
        CGRect resized = f;
        // Margins are measured against the old size, using the subview's derived frame; setFrame
        // on a transformed subview only moves its center.
        autoresizeAxis(mask & UIViewAutoresizingFlexibleLeftMargin,
                       mask & UIViewAutoresizingFlexibleWidth,
                       mask & UIViewAutoresizingFlexibleRightMargin, f.origin.x, f.size.width,
                       oldSize.width - CGRectGetMaxX(f), dw, resized.origin.x, resized.size.width);
        autoresizeAxis(
            mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
            mask & UIViewAutoresizingFlexibleBottomMargin, f.origin.y, f.size.height,
            oldSize.height - CGRectGetMaxY(f), dh, resized.origin.y, resized.size.height);
        subview->setFrame(resized);
    }
}

bool UIView::presentedValue(UIViewAnimatableProperty property, UIViewAnimatableValue& value) const {
    // The presentation is asked only for flagged views when one exists; false means the model
    // value is used.
    return hasPresentationAnimations_ && currentPresentation() &&
           currentPresentation()->presentationValue(*this, property, value);
}

CGPoint UIView::presentationCenter() const {
    UIViewAnimatableValue value;
    // The variant must hold the type of the property asked for; std::get throws
    // std::bad_variant_access otherwise.
    return presentedValue(UIViewAnimatableProperty::Center, value) ? std::get<CGPoint>(value)
                                                                   : center_;
}

CGRect UIView::presentationBounds() const {
    UIViewAnimatableValue value;
    return presentedValue(UIViewAnimatableProperty::Bounds, value) ? std::get<CGRect>(value)
                                                                   : bounds_;
}

CGAffineTransform UIView::presentationTransform() const {
    UIViewAnimatableValue value;
    return presentedValue(UIViewAnimatableProperty::Transform, value)
               ? std::get<CGAffineTransform>(value)
               : transform_;
}

CGFloat UIView::presentationAlpha() const {
    UIViewAnimatableValue value;
    return presentedValue(UIViewAnimatableProperty::Alpha, value) ? std::get<CGFloat>(value)
                                                                  : alpha_;
}

UIColorPtr UIView::presentationBackgroundColor() const {
    UIViewAnimatableValue value;
    return presentedValue(UIViewAnimatableProperty::BackgroundColor, value)
               ? std::get<UIColorPtr>(value)
               : backgroundColor_;
}

CGRect UIView::presentationFrame() const {
    // Same derivation as frame(), from the values on screen, so mid-animation it gives where the
    // view is shown now.
    const CGRect bounds = presentationBounds();
    const CGPoint center = presentationCenter();
    const CGRect local = CGRectMake(-bounds.size.width / 2, -bounds.size.height / 2,
                                    bounds.size.width, bounds.size.height);
    return CGRectOffset(CGRectApplyAffineTransform(local, presentationTransform()), center.x,
                        center.y);
}

// Appearance ------------------------------------------------------------------------------

void UIView::setAlpha(CGFloat alpha) {
    // Clamping comes before the comparison, so setAlpha(2) on a view at alpha 1 changes nothing.
    alpha = std::clamp<CGFloat>(alpha, 0, 1);
    if (alpha == alpha_) {
        return;
    }
    willChange(UIViewAnimatableProperty::Alpha);
    alpha_ = alpha;
    setNeedsComposite();
}

void UIView::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    // Hidden is not animatable: there is no willChange, and the change shows at once.
    hidden_ = hidden;
    setNeedsComposite();
}

void UIView::setBackgroundColor(UIColorPtr color) {
    if (UIColorEqual(color, backgroundColor_)) {
        return;
    }
    willChange(UIViewAnimatableProperty::BackgroundColor);
    backgroundColor_ = std::move(color);
    // A background change redraws the kept content as well as the composite.
    setNeedsDisplay();
}

UIView* UIView::viewWithTag(long tag) {
    // Depth first in subview order, this view first; since tags start at 0, viewWithTag(0) returns
    // this view unless its tag was changed.
    if (tag_ == tag) {
        return this;
    }
    for (const auto& subview : subviews_) {
        if (UIView* found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

UIColorPtr UIView::tintColor() const {
    for (const UIView* view = this; view; view = view->superview_) {
        if (view->tintColor_) {
            return view->tintColor_;
        }
    }
    return UIColor::blackColor();
}

void UIView::setTintColor(UIColorPtr color) {
    if (UIColorEqual(color, tintColor_)) {
        return;
    }
    tintColor_ = std::move(color);
    // Descendants that inherit the tint hear of it too.
    std::vector<UIView*> pending{this};
    while (!pending.empty()) {
        UIView* view = pending.back();
        pending.pop_back();
        view->tintColorDidChange();
        for (const auto& subview : view->subviews_) {
            if (!subview->tintColor_) {
                pending.push_back(subview.get());
            }
        }
    }
}

// Hierarchy -------------------------------------------------------------------------------

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    // Inserting at the end means re-adding an existing subview moves it last, above its siblings
    // in hit testing.
    insertSubviewAtIndex(view, subviews_.size());
}

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index) {
    // Null views, the view itself and any ancestor of it are refused; adding an ancestor would
    // make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) {
        return;
    }
    if (view->superview_ == this) {
        // Re-adding a subview moves it, to the top for addSubview.
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(found);
        // The index is clamped to the list shortened by the erase, so any index past the end puts
        // the view last.
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        setNeedsComposite();
        return;
    }
    if (view->superview_) {
        // A view with another superview leaves it first, with that superview's callbacks.
        view->removeFromSuperview();
    }
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    // The subtree takes this view's window before didMoveToSuperview runs, so that callback sees
    // both set.
    view->moveToWindow(window());
    view->didMoveToSuperview();
    // Marks the new subview and, through the walk in setNeedsLayout, this view and its ancestors
    // as having a subtree to lay out.
    view->setNeedsLayout();
    setNeedsComposite();
}

void UIView::bringSubviewToFront(UIView* view) {
    auto found = std::find_if(subviews_.begin(), subviews_.end(),
                              [view](const auto& subview) { return subview.get() == view; });
    // Nothing happens when the view is not a subview or is already last.
    if (found == subviews_.end() || found + 1 == subviews_.end()) {
        return;
    }
    auto keep = *found;
    subviews_.erase(found);
    subviews_.push_back(keep);
    setNeedsComposite();
}

void UIView::removeFromSuperview() {
    UIView* superview = superview_;
    if (!superview) {
        return;
    }
    // willRemoveSubview runs while the view is still in the list and still has its superview.
    superview->willRemoveSubview(this);
    superview->setNeedsComposite();
    // The superview's reference may be the last one; keep this view alive to the end.
    std::shared_ptr<UIView> keep;
    auto found = std::find_if(superview->subviews_.begin(), superview->subviews_.end(),
                              [this](const auto& subview) { return subview.get() == this; });
    if (found != superview->subviews_.end()) {
        keep = *found;
        superview->subviews_.erase(found);
    }
    // The view is detached before moveToWindow and didMoveToSuperview run; keep releases it only
    // when the method returns.
    superview_ = nullptr;
    moveToWindow(nullptr);
    didMoveToSuperview();
}

bool UIView::isDescendantOfView(const UIView* view) const {
    // The walk starts at this view, so a view counts as a descendant of itself.
    for (const UIView* v = this; v; v = v->superview_) {
        if (v == view) {
            return true;
        }
    }
    return false;
}

UIWindow* UIView::window() const {
    return window_;
}

void UIView::moveToWindow(UIWindow* window) {
    // Subviews share their superview's window, so an unchanged window ends the walk for the whole
    // subtree.
    if (window == window_) {
        return;
    }
    window_ = window;
    if (UIViewPresentation* presentation = currentPresentation()) {
        presentation->viewDidMoveToWindow(*this, window);
    }
    didMoveToWindow();
    for (const auto& subview : std::vector(subviews_)) {
        subview->moveToWindow(window);
    }
}

UIResponder* UIView::nextResponder() const {
    if (viewDelegate_) {
        // A controller, when set, takes the superview's place in the responder chain.
        return viewDelegate_;
    }
    return superview_;
}

// Layout ----------------------------------------------------------------------------------

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    // Layout runs from the top of the tree down; mark the way there. Trees are shallow,
    // so walking to the root every time costs little and keeps the marks right when a
    // subtree that needs layout is added to another.
    for (UIView* view = superview_; view; view = view->superview_) {
        view->subtreeNeedsLayout_ = true;
    }
}

void UIView::layoutIfNeeded() {
    // Constraints update first; needsLayout_ clears before layoutSubviews, so a setNeedsLayout
    // from inside it marks the view again for a later pass instead of being lost.
    updateConstraintsIfNeeded();
    if (needsLayout_) {
        needsLayout_ = false;
        if (viewDelegate_) {
            viewDelegate_->viewWillLayoutSubviews();
        }
        layoutSubviews();
        if (viewDelegate_) {
            viewDelegate_->viewDidLayoutSubviews();
        }
    }
    // Cleared before the children run, so a child that asks for layout again marks this view once
    // more for the next pass.
    subtreeNeedsLayout_ = false;
    // Only marked subviews are visited, over a copy, since layout code may add or remove subviews.
    for (const auto& subview : std::vector(subviews_)) {
        if (subview->needsLayout_ || subview->subtreeNeedsLayout_ ||
            subview->needsUpdateConstraints_) {
            subview->layoutIfNeeded();
        }
    }
}

void UIView::layoutSubviews() {
    NSLayoutConstraint::layoutSubviewsOfView(*this);
}

void UIView::setNeedsUpdateConstraints() {
    // The view's needsLayout_ is not set; ancestors get the subtree mark so that layoutIfNeeded
    // descends here and runs updateConstraintsIfNeeded.
    needsUpdateConstraints_ = true;
    for (UIView* view = superview_; view; view = view->superview_) {
        view->subtreeNeedsLayout_ = true;
    }
}

void UIView::updateConstraintsIfNeeded() {
    if (!needsUpdateConstraints_) {
        return;
    }
    needsUpdateConstraints_ = false;
    if (viewDelegate_) {
        // A controller's updateViewConstraints runs instead of the view's own updateConstraints.
        viewDelegate_->updateViewConstraints();
    } else {
        updateConstraints();
    }
}

void UIView::sizeToFit() {
    // sizeThatFits gets the current size; the frame keeps its origin. With a transform, setFrame
    // keeps the bounds' size, so the new size only shifts the center.
    const CGSize size = sizeThatFits(bounds_.size);
    CGRect f = frame();
    f.size = size;
    setFrame(f);
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint) {
        return;
    }
    constraints_.push_back(constraint);
    setNeedsLayout();
}

void UIView::removeConstraint(const NSLayoutConstraint* constraint) {
    // Removes every entry with that pointer; layout is marked even when none matched.
    std::erase_if(constraints_, [constraint](const auto& c) { return c.get() == constraint; });
    setNeedsLayout();
}

// Drawing ---------------------------------------------------------------------------------

void UIView::setNeedsDisplay() {
    layer_.contentsDidChange();
    setNeedsComposite();
}

void UIView::setNeedsComposite() {
    // A view outside any window asks nothing.
    if (window_) {
        window_->setNeedsDisplayInWindow();
    }
}

// Coordinates -----------------------------------------------------------------------------

CGAffineTransform UIView::transformToSuperview() const {
    // Bounds coordinates to the superview's: the bounds' middle moves to the origin, the transform
    // applies, then the center is added. Bounds (0, 0, 100, 40), center (200, 100), identity: (0,
    // 0) goes to (-50, -20), then (150, 80).
    const CGPoint middle = boundsMiddle(bounds_);
    return CGAffineTransformConcat(
        CGAffineTransformConcat(CGAffineTransformMakeTranslation(-middle.x, -middle.y), transform_),
        CGAffineTransformMakeTranslation(center_.x, center_.y));
}

CGAffineTransform UIView::transformToView(const UIView* view) const {
    // Both views map to the root of their tree; a null view means the root itself.
    CGAffineTransform toRoot = CGAffineTransformIdentity;
    // The loop stops at the root without its own transform, so the root's coordinates are the
    // common space; a null view leaves otherToRoot the identity.
    for (const UIView* v = this; v->superview_; v = v->superview_) {
        toRoot = CGAffineTransformConcat(toRoot, v->transformToSuperview());
    }
    CGAffineTransform otherToRoot = CGAffineTransformIdentity;
    for (const UIView* v = view; v && v->superview_; v = v->superview_) {
        otherToRoot = CGAffineTransformConcat(otherToRoot, v->transformToSuperview());
    }
    // This view to the root, then the root to the other view; meaningful only when both share one
    // root.
    return CGAffineTransformConcat(toRoot, CGAffineTransformInvert(otherToRoot));
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    return CGPointApplyAffineTransform(point, transformToView(view));
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    // With no view, the point is taken from the root's coordinates by inverting the map to the
    // root.
    if (!view) {
        return CGPointApplyAffineTransform(point,
                                           CGAffineTransformInvert(transformToView(nullptr)));
    }
    return view->convertPointToView(point, this);
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const {
    return CGRectApplyAffineTransform(rect, transformToView(view));
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const {
    if (!view) {
        return CGRectApplyAffineTransform(rect, CGAffineTransformInvert(transformToView(nullptr)));
    }
    return view->convertRectToView(rect, this);
}

// Touches ---------------------------------------------------------------------------------

UIView* UIView::hitTestWithEvent(CGPoint point, UIEvent* event) {
    // A view that is hidden, not interactive, nearly transparent or does not contain the point
    // hides its whole subtree from touches, subviews outside its bounds included; model values are
    // used, not presentation ones.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < kInvisibleAlpha ||
        !pointInsideWithEvent(point, event)) {
        return nullptr;
    }
    // Last subviews are tried first, so the latest added wins where they overlap; each gets the
    // point in its own bounds coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const UIView& subview = **it;
        const CGPoint local = CGPointApplyAffineTransform(
            point, CGAffineTransformInvert(subview.transformToSuperview()));
        if (UIView* hit = (*it)->hitTestWithEvent(local, event)) {
            return hit;
        }
    }
    return this;
}

bool UIView::pointInsideWithEvent(CGPoint point, UIEvent* /*event*/) const {
    // Model bounds, origin included.
    return CGRectContainsPoint(bounds_, point);
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    // Adding to the same view does nothing; a recogniser on another view moves here.
    if (!recognizer || recognizer->view() == this) {
        return;
    }
    if (UIView* previous = recognizer->view()) {
        previous->removeGestureRecognizer(recognizer.get());
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer) {
    auto found = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                              [recognizer](const auto& r) { return r.get() == recognizer; });
    if (found == gestureRecognizers_.end()) {
        return;
    }
    // keep holds the recogniser alive through setView(nullptr) should this list have been its last
    // owner.
    auto keep = *found;
    gestureRecognizers_.erase(found);
    keep->setView(nullptr);
}

bool UIView::isShownInWindow() const {
    for (const UIView* view = this; view; view = view->superview()) {
        // Model hidden and alpha are checked up to the root; a visible tree in no window still
        // counts as not shown.
        if (view->isHidden() || view->alpha() < kInvisibleAlpha) {
            return false;
        }
    }
    return window() != nullptr;
}
