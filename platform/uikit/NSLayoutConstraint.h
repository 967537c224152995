#pragma once

#include <memory>
#include <string>

#include "foundation/CGGeometry.h"
#include "foundation/NSObject.h"

class UIView;

enum NSLayoutAttribute : long {
    NSLayoutAttributeNotAnAttribute = 0,
    NSLayoutAttributeLeft = 1,
    NSLayoutAttributeRight = 2,
    NSLayoutAttributeTop = 3,
    NSLayoutAttributeBottom = 4,
    NSLayoutAttributeLeading = 5,
    NSLayoutAttributeTrailing = 6,
    NSLayoutAttributeWidth = 7,
    NSLayoutAttributeHeight = 8,
    NSLayoutAttributeCenterX = 9,
    NSLayoutAttributeCenterY = 10,
};

enum NSLayoutRelation : long {
    NSLayoutRelationLessThanOrEqual = -1,
    NSLayoutRelationEqual = 0,
    NSLayoutRelationGreaterThanOrEqual = 1,
};

// A linear relation between two views' edges, centres or sizes:
//   firstItem.firstAttribute = multiplier * secondItem.secondAttribute + constant
// or, with no second item, firstItem.firstAttribute = constant. The view that holds a
// constraint (UIView::addConstraint) owns it; the items are not owned. Leading and
// trailing are left and right: the keyboard lays out left to right only.
//
// The layout of a view places those of its subviews that do not translate their
// autoresizing mask into constraints (see ConstraintLayoutEngine). Only equal relations
// take part in it.
class NSLayoutConstraint : public NSObject {
public:
    static std::shared_ptr<NSLayoutConstraint>
    constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
        UIView* item, NSLayoutAttribute attribute, NSLayoutRelation relation, UIView* toItem,
        NSLayoutAttribute toAttribute, CGFloat multiplier, CGFloat constant);

    NSLayoutConstraint(UIView* item, NSLayoutAttribute attribute, NSLayoutRelation relation,
                       UIView* toItem, NSLayoutAttribute toAttribute, CGFloat multiplier,
                       CGFloat constant);

    // The items, or null when an item has been destroyed since the constraint was made
    // (only detectable for views held by a std::shared_ptr at that time).
    UIView* firstItem() const;
    UIView* secondItem() const;
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    // The new value takes effect at the next layout pass of the view that lays the
    // constrained views out; until then the frames stay as they are.
    void setConstant(CGFloat constant);

    // An inactive constraint is kept by its view but takes no part in layout.
    bool isActive() const { return active_; }
    void setActive(bool active);

    // A name for messages and for finding a constraint in tests.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // The view whose layout pass evaluates this constraint: the common superview of the
    // items (the superview itself when one item is the other's superview); null when
    // there is none.
    UIView* layoutView() const;

    // "identifier: first.attribute = 2 * second.attribute + 8", for messages.
    std::string description() const;

    // Places the subviews of a view by the constraints that relate them; UIView's
    // layoutSubviews calls it.
    static void layoutSubviewsOfView(UIView& view);

private:
    void invalidateLayout() const;

    struct Item {
        UIView* view = nullptr;
        std::weak_ptr<NSObject> owner;
        bool tracked = false;
        UIView* get() const;
    };
    static Item makeItem(UIView* view);

    Item first_;
    NSLayoutAttribute firstAttribute_;
    NSLayoutRelation relation_;
    Item second_;
    NSLayoutAttribute secondAttribute_;
    CGFloat multiplier_;
    CGFloat constant_;
    bool active_ = true;
    std::string identifier_;
};

// The platform's name of an attribute ("leading", "centerX"), and back; none for an
// unknown name.
const char* NSLayoutAttributeName(NSLayoutAttribute attribute);
