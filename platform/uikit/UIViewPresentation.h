#pragma once

#include <variant>

#include "foundation/CGAffineTransform.h"
#include "foundation/CGGeometry.h"
#include "uikit/UIColor.h"

class UIView;
class UIWindow;

// The properties that block animations can animate.
enum class UIViewAnimatableProperty { Center, Bounds, Transform, Alpha, BackgroundColor };

using UIViewAnimatableValue = std::variant<CGPoint, CGRect, CGAffineTransform, CGFloat, UIColorPtr>;

// What a view asks of the animation system: it announces each change of an animatable
// model value before it happens, and it reads the values on screen from it. The
// animation system installs itself with UIView::setPresentation.
class UIViewPresentation {
public:
    virtual ~UIViewPresentation() = default;
    virtual void viewWillChange(UIView& view, UIViewAnimatableProperty property) = 0;
    virtual void viewDidMoveToWindow(UIView& view, UIWindow* window) = 0;
    // A view with running animations is being destroyed.
    virtual void viewWillBeDestroyed(UIView& view) = 0;
    // The value on screen, when an animation of the property is running.
    virtual bool presentationValue(const UIView& view, UIViewAnimatableProperty property,
                                   UIViewAnimatableValue& value) const = 0;
};
