#pragma once

#include <string>

class UIView;

// Places a view's subviews by the layout constraints that relate them to the view or to
// each other, during the view's layout pass.
//
// The constraints that take part are the active, equal ones held by the view, by its
// subviews and by its ancestors whose items are all the view or its direct subviews.
// Each subview that does not translate its autoresizing mask into constraints is solved
// per axis: an axis is known from any two of its minimum edge, maximum edge, size and
// centre, or from one edge or the centre plus the view's intrinsic content size (used
// only when the constraints alone leave the axis open). Constraints are evaluated in
// dependency order, each once its other side is known, in either direction. The view's
// own bounds and the frames of subviews that translate their mask are fixed.
//
// A subview that comes out underdetermined, overdetermined with different values, or
// with a negative size keeps its frame; the problem is logged once per view and message,
// so that a layout that runs on every pass does not flood the log.
class ConstraintLayoutEngine {
public:
    static void layoutSubviewsOfView(UIView& view);

    // The view's class and its name (if set), tag, or place among its superview's
    // subviews, for messages.
    static std::string describeView(const UIView* view);
    // A name that messages use for the view; the nib loader gives the view's nib and id.
    static void setDebugName(UIView& view, std::string name);
};
