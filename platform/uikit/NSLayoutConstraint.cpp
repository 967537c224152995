/*
 * Stores one layout relation between up to two views, marks the view that lays them out whenever
 * the constraint changes, and renders the relation as text for messages; solving is passed to
 * ConstraintLayoutEngine. Each item keeps a raw pointer and, when the view was owned by a
 * shared_ptr at construction, a weak reference that get() checks first.
 */
#include "uikit/NSLayoutConstraint.h"

#include <sstream>

#include "uikit/ConstraintLayoutEngine.h"
#include "uikit/UIView.h"

namespace {

// True only when the pointer shares no owner with anything, that is, it was never bound; an
// expired pointer still names its former owner. expired() alone could not tell these apart, since
// it is true for both.
bool isEmpty(const std::weak_ptr<NSObject>& pointer) {
    const std::weak_ptr<NSObject> empty;
    return !pointer.owner_before(empty) && !empty.owner_before(pointer);
}

}  // namespace

std::shared_ptr<NSLayoutConstraint>
NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
    UIView* item, NSLayoutAttribute attribute, NSLayoutRelation relation, UIView* toItem,
    NSLayoutAttribute toAttribute, CGFloat multiplier, CGFloat constant) {
    return std::make_shared<NSLayoutConstraint>(item, attribute, relation, toItem, toAttribute,
                                                multiplier, constant);
}

// Without a second item the second attribute is forced to NotAnAttribute whatever was passed, so
// description() prints the relation as a bare constant.
NSLayoutConstraint::NSLayoutConstraint(UIView* item, NSLayoutAttribute attribute,
                                       NSLayoutRelation relation, UIView* toItem,
                                       NSLayoutAttribute toAttribute, CGFloat multiplier,
                                       CGFloat constant)
    : first_(makeItem(item)),
      firstAttribute_(attribute),
      relation_(relation),
      second_(makeItem(toItem)),
      secondAttribute_(toItem ? toAttribute : NSLayoutAttributeNotAnAttribute),
      multiplier_(multiplier),
      constant_(constant) {}

// A view held by a shared_ptr is watched through a weak reference, so that a constraint
// that outlives one of its views reads that item as gone instead of touching freed memory.
NSLayoutConstraint::Item NSLayoutConstraint::makeItem(UIView* view) {
    Item item;
    item.view = view;
    if (view) {
        item.owner = view->weak_from_this();
        // A view reached only by a raw pointer gives an empty weak reference; leaving it untracked
        // makes get() return the pointer as it is.
        item.tracked = !isEmpty(item.owner);
    }
    return item;
}

UIView* NSLayoutConstraint::Item::get() const {
    if (tracked && owner.expired()) {
        return nullptr;
    }
    return view;
}

UIView* NSLayoutConstraint::firstItem() const {
    return first_.get();
}

UIView* NSLayoutConstraint::secondItem() const {
    return second_.get();
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    // An unchanged value requests no layout, so setting the same constant repeatedly costs no
    // pass.
    if (constant == constant_) {
        return;
    }
    constant_ = constant;
    invalidateLayout();
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    invalidateLayout();
}

UIView* NSLayoutConstraint::layoutView() const {
    UIView* first = firstItem();
    UIView* second = secondItem();
    // Once the first item is gone no view is found, even when the second item remains.
    if (!first) {
        return nullptr;
    }
    // Example: button B inside container C with B.left = C.left + 8 returns C; C.left = B.left
    // returns C by the next branch; B.top = D.bottom for a sibling D matches neither and returns
    // B's superview.
    if (second && second == first->superview()) {
        return second;
    }
    if (second && first == second->superview()) {
        return first;
    }
    return first->superview();
}

void NSLayoutConstraint::invalidateLayout() const {
    if (UIView* view = layoutView()) {
        view->setNeedsLayout();
    } else if (UIView* first = firstItem()) {
        first->setNeedsLayout();
    }
}

std::string NSLayoutConstraint::description() const {
    std::ostringstream text;
    // Example: identifier "gap", multiplier 2 and constant -8 give "gap: A.left = 2 * B.right -
    // 8", with A and B as describeView writes them; without a second item it is just the number,
    // as "A.width = 44".
    if (!identifier_.empty()) {
        text << identifier_ << ": ";
    }
    text << ConstraintLayoutEngine::describeView(firstItem()) << '.'
         << NSLayoutAttributeName(firstAttribute_);
    text << (relation_ == NSLayoutRelationEqual             ? " = "
             : relation_ == NSLayoutRelationLessThanOrEqual ? " <= "
                                                            : " >= ");
    if (secondAttribute_ != NSLayoutAttributeNotAnAttribute) {
        if (multiplier_ != 1) {
            text << multiplier_ << " * ";
        }
        text << ConstraintLayoutEngine::describeView(secondItem()) << '.'
             << NSLayoutAttributeName(secondAttribute_);
        if (constant_ != 0) {
            text << (constant_ < 0 ? " - " : " + ") << (constant_ < 0 ? -constant_ : constant_);
        }
    } else {
        text << constant_;
    }
    return text.str();
}

void NSLayoutConstraint::layoutSubviewsOfView(UIView& view) {
    ConstraintLayoutEngine::layoutSubviewsOfView(view);
}

const char* NSLayoutAttributeName(NSLayoutAttribute attribute) {
    // NotAnAttribute and any value outside the enum fall through to "notAnAttribute".
    switch (attribute) {
        case NSLayoutAttributeLeft:
            return "left";
        case NSLayoutAttributeRight:
            return "right";
        case NSLayoutAttributeTop:
            return "top";
        case NSLayoutAttributeBottom:
            return "bottom";
        case NSLayoutAttributeLeading:
            return "leading";
        case NSLayoutAttributeTrailing:
            return "trailing";
        case NSLayoutAttributeWidth:
            return "width";
        case NSLayoutAttributeHeight:
            return "height";
        case NSLayoutAttributeCenterX:
            return "centerX";
        case NSLayoutAttributeCenterY:
            return "centerY";
        case NSLayoutAttributeNotAnAttribute:
            break;
    }
    return "notAnAttribute";
}
