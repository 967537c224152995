#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"
#include "foundation/RunLoopClock.h"
#include "uikit/CALayer.h"
#include "uikit/UIColor.h"
#include "uikit/UIResponder.h"
#include "uikit/UIViewPresentation.h"

class CGContext;
class NSLayoutConstraint;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionRepeat = 1 << 3,
    UIViewAnimationOptionAutoreverse = 1 << 4,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
};

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1,
    UIViewAutoresizingFlexibleWidth = 2,
    UIViewAutoresizingFlexibleRightMargin = 4,
    UIViewAutoresizingFlexibleTopMargin = 8,
    UIViewAutoresizingFlexibleHeight = 16,
    UIViewAutoresizingFlexibleBottomMargin = 32,
};

// A rectangle of the screen that draws and takes touches, with an ordered list of
// subviews. Geometry follows the platform: the frame is derived from the center, the
// bounds' size and the transform; changing the frame sets the center and the size.
class UIView : public UIResponder {
public:
    UIView();
    explicit UIView(CGRect frame);  // initWithFrame:
    ~UIView() override;

    // Geometry (model values: what code set last, also while an animation shows others).
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds);
    CGPoint center() const { return center_; }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return transform_; }
    void setTransform(CGAffineTransform transform);

    // What is on screen now: the model values, or the values of running animations.
    CGPoint presentationCenter() const;
    CGRect presentationBounds() const;
    CGAffineTransform presentationTransform() const;
    CGFloat presentationAlpha() const;
    UIColorPtr presentationBackgroundColor() const;
    CGRect presentationFrame() const;

    CGFloat alpha() const { return alpha_; }
    void setAlpha(CGFloat alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    const UIColorPtr& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(UIColorPtr color);
    bool clipsToBounds() const { return layer_.masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_.setMasksToBounds(clips); }
    CALayer& layer() { return layer_; }
    const CALayer& layer() const { return layer_; }

    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // The view itself or the first descendant, depth first, with the tag.
    UIView* viewWithTag(long tag);

    // The tint: the view's own, or the nearest ancestor's; black when none is set.
    UIColorPtr tintColor() const;
    void setTintColor(UIColorPtr color);
    virtual void tintColorDidChange() { setNeedsDisplay(); }

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

    // The hierarchy. Subviews are owned by their superview; the superview is not owned.
    UIView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, std::size_t index);
    void bringSubviewToFront(UIView* view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    UIWindow* window() const;
    // Whether a person can see the view: it is in a window, and neither it nor any view
    // above it is hidden or all but transparent (the alpha below which touches pass through).
    bool isShownInWindow() const;
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willRemoveSubview(UIView* /*subview*/) {}

    // Layout. layoutSubviews places the subviews by the view's constraints; subclasses
    // override it to place them by code and call the base first.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Whether this view or a view below it waits for layout.
    bool needsLayoutInSubtree() const { return needsLayout_ || subtreeNeedsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews();
    void setNeedsUpdateConstraints();
    void updateConstraintsIfNeeded();
    virtual void updateConstraints() {}
    virtual CGSize intrinsicContentSize() const { return {-1, -1}; }
    virtual CGSize sizeThatFits(CGSize /*size*/) const { return bounds_.size; }
    void sizeToFit();

    // Constraints held by this view; they relate this view or its descendants.
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const {
        return constraints_;
    }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraint(const NSLayoutConstraint* constraint);
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
        translatesAutoresizing_ = translates;
    }

    // Drawing. Views draw their own content in their bounds' coordinates; the
    // background, clipping, alpha and subviews are drawn by the layer. setNeedsDisplay says
    // that the view's own content looks different now: the content kept for it is drawn
    // again. Moving, fading or hiding a view needs no call: the view is only put together
    // again with the others.
    void setNeedsDisplay();
    virtual void drawInContext(CGContext& /*context*/) const {}
    // Whether what drawInContext draws now is worth keeping as a picture (text, which is
    // laid out and shaped at every drawing): a renderer then draws it once and copies it
    // while only the view's place changes. Views that say no (images, which keep their own
    // rasterisations) are drawn every time they lie in a changed area.
    virtual bool keepsDrawnContent() const { return false; }
    // Where the own content may draw, in the bounds' coordinates: the bounds, or more for
    // content such as text whose ink may reach past them.
    virtual CGRect contentDrawingRect() const { return presentationBounds(); }
    // A view that looks like this one does now.
    std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(bool afterUpdates);

    // Coordinates.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;

    // Touches find the deepest view that is visible, interactive and under the point.
    virtual UIView* hitTestWithEvent(CGPoint point, UIEvent* event);
    virtual bool pointInsideWithEvent(CGPoint point, UIEvent* event) const;

    // Gesture recognisers attached to this view; the view owns them.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(UIGestureRecognizer* recognizer);

    // The controller whose root view this is, if any (not owned).
    UIViewController* viewDelegate() const { return viewDelegate_; }
    void setViewDelegate(UIViewController* controller) { viewDelegate_ = controller; }

    UIResponder* nextResponder() const override;

    // Block animations. Inside the animations block model values change at once; every
    // animatable property changed there is shown moving from its old value to the new
    // one over the duration. The completion runs on the run loop when all of them end,
    // with finished false if one was replaced or its view left the window.
    using AnimationsBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;
    static void animateWithDurationAnimations(NSTimeInterval duration, AnimationsBlock animations);
    static void animateWithDurationAnimationsCompletion(NSTimeInterval duration,
                                                        AnimationsBlock animations,
                                                        CompletionBlock completion);
    static void animateWithDurationDelayOptionsAnimationsCompletion(NSTimeInterval duration,
                                                                    NSTimeInterval delay,
                                                                    unsigned options,
                                                                    AnimationsBlock animations,
                                                                    CompletionBlock completion);
    static void performWithoutAnimation(AnimationsBlock actions);

    // The animation system, told of model changes and asked for values on screen.
    static void setPresentation(UIViewPresentation* presentation);
    // Set by the animation system while animations of this view run, so that views
    // without animations read their model values directly.
    void setHasPresentationAnimations(bool has) { hasPresentationAnimations_ = has; }

protected:
    // A window is the window of its own tree.
    void attachToWindow(UIWindow* window) { moveToWindow(window); }

private:
    // Asks the window to put its picture together again, the content kept for views as it is.
    void setNeedsComposite();
    void willChange(UIViewAnimatableProperty property);
    bool presentedValue(UIViewAnimatableProperty property, UIViewAnimatableValue& value) const;
    void boundsSizeDidChange(CGSize oldSize);
    void moveToWindow(UIWindow* window);
    CGAffineTransform transformToSuperview() const;
    CGAffineTransform transformToView(const UIView* view) const;

    CGPoint center_{0, 0};
    CGRect bounds_{};
    CGAffineTransform transform_ = CGAffineTransformIdentity;
    CGFloat alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    UIColorPtr backgroundColor_;
    UIColorPtr tintColor_;
    CALayer layer_{*this};
    long tag_ = 0;
    bool userInteractionEnabled_ = true;
    unsigned autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool translatesAutoresizing_ = true;
    UIView* superview_ = nullptr;
    UIWindow* window_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    UIViewController* viewDelegate_ = nullptr;
    bool needsLayout_ = true;
    bool subtreeNeedsLayout_ = false;
    bool needsUpdateConstraints_ = true;
    bool hasPresentationAnimations_ = false;
};
