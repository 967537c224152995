#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSObject.h"
#include "uikit/UIViewReference.h"

class UIView;
class UIWindow;

// The edit menu: a small dark bar of command titles shown next to a target rectangle. It
// offers the standard editing commands that the first responder accepts
// (canPerformActionWithSender), and a tap on one of them sends it to the first responder
// (performEditingAction) and hides the menu. A touch anywhere else hides it too.
class UIMenuController : public NSObject {
public:
    struct Command {
        std::string action;  // "copy:"
        std::string title;   // "Copy"
    };

    static constexpr CGFloat kItemHeight = 36;
    static constexpr CGFloat kItemPadding = 12;
    static constexpr CGFloat kFontSize = 14;
    static constexpr CGFloat kCornerRadius = 8;
    // Between the menu and its target, and between the menu and the window's edges.
    static constexpr CGFloat kTargetGap = 8;
    static constexpr CGFloat kWindowMargin = 4;

    static UIMenuController& sharedMenuController();
    // cut:, copy:, paste:, select:, selectAll:, in menu order.
    static const std::vector<Command>& standardCommands();

    // The rectangle, in the view's coordinates, that the menu points at when shown.
    void setTargetRectInView(CGRect rect, UIView* view);
    CGRect targetRect() const { return targetRect_; }

    // Showing needs a target view in a window and at least one command to offer; the
    // menu is placed above the target, or below it when there is no room above.
    void setMenuVisibleAnimated(bool visible, bool animated);
    void setMenuVisible(bool visible) { setMenuVisibleAnimated(visible, false); }
    bool isMenuVisible() const;

    // The titles of the commands the first responder accepts now, in menu order.
    std::vector<std::string> menuItems() const;
    // Hides the menu and sends the command to the first responder, if it accepts it;
    // answers whether it was sent.
    bool performMenuItem(const std::string& action);

    // The menu while it shows, in the target view's window; none when hidden.
    UIView* menuView() const;

    // A touch is beginning over the view (none: over nothing). One that is not on the
    // menu hides it.
    void touchWillBeginInView(const UIView* view);

private:
    UIMenuController() = default;
    std::vector<Command> availableCommands() const;
    std::shared_ptr<UIView> makeMenuView(const std::vector<Command>& commands) const;
    void place(UIView& menu, const UIWindow& window, CGRect target) const;

    CGRect targetRect_{};
    UIViewReference targetView_;
    std::shared_ptr<UIView> menuView_;
};
