/*
 * Builds, places and hides the shared edit menu. Each show removes any earlier menu view, asks the
 * first responder which standard commands it accepts, builds a fresh bar of labels with tap
 * recognisers, places it in the target view's window and adds it there. A tap on an item goes back
 * through the shared controller to performMenuItem, which checks that the command is still
 * accepted, hides the menu and sends the command. Visibility is not a stored flag: the menu shows
 * while its view has a superview, so touchWillBeginInView or any removal of that view hides it.
 */
#include "uikit/UIMenuController.h"

#include <algorithm>
#include <cmath>

#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UIResponder.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {

// The fade-in length in seconds; hiding always removes the view at once, whatever animated says.
constexpr NSTimeInterval kFadeDuration = 0.1;

}  // namespace

UIMenuController& UIMenuController::sharedMenuController() {
    // Never destroyed: the menu's views must not outlive the drawing and animation
    // systems at exit.
    static UIMenuController* const controller = new UIMenuController();
    return *controller;
}

// Built on the first call and returned by reference; makeMenuView lays items out left to right in
// this order.
const std::vector<UIMenuController::Command>& UIMenuController::standardCommands() {
    static const std::vector<Command> commands{{"cut:", "Cut"},
                                               {"copy:", "Copy"},
                                               {"paste:", "Paste"},
                                               {"select:", "Select"},
                                               {"selectAll:", "Select All"}};
    return commands;
}

void UIMenuController::setTargetRectInView(CGRect rect, UIView* view) {
    targetRect_ = rect;
    // Read back through get() when showing; a null result there counts as no target, and the menu
    // is not shown.
    targetView_ = UIViewReference(view);
}

bool UIMenuController::isMenuVisible() const {
    return menuView_ && menuView_->superview();
}

UIView* UIMenuController::menuView() const {
    return isMenuVisible() ? menuView_.get() : nullptr;
}

std::vector<UIMenuController::Command> UIMenuController::availableCommands() const {
    std::vector<Command> available;
    // No first responder means nothing to offer, so showing does nothing and performMenuItem
    // answers false.
    const UIResponder* responder = UIResponder::currentFirstResponder();
    if (!responder) {
        return available;
    }
    // The menu asks as the sender, as it will send the command.
    auto* sender = const_cast<UIMenuController*>(this);
    for (const Command& command : standardCommands()) {
        if (responder->canPerformActionWithSender(command.action, sender)) {
            available.push_back(command);
        }
    }
    return available;
}

std::vector<std::string> UIMenuController::menuItems() const {
    std::vector<std::string> titles;
    for (const Command& command : availableCommands()) {
        titles.push_back(command.title);
    }
    return titles;
}

void UIMenuController::setMenuVisibleAnimated(bool visible, bool animated) {
    // Any menu already shown is removed first, so showing again rebuilds and re-places it.
    if (menuView_) {
        menuView_->removeFromSuperview();
    }
    if (!visible) {
        return;
    }
    UIView* target = targetView_.get();
    UIWindow* window = target ? target->window() : nullptr;
    // Commands are asked for at show time, so the bar reflects what the first responder accepts
    // now, not when the target was set.
    const std::vector<Command> commands = availableCommands();
    if (!window || commands.empty()) {
        return;
    }
    menuView_ = makeMenuView(commands);
    // place measures the target against the window's bounds, so the rectangle is converted out of
    // the target view's coordinates first.
    place(*menuView_, *window, target->convertRectToView(targetRect_, nullptr));
    window->addSubview(menuView_);
    if (animated) {
        // Added fully transparent, then faded to opaque; the lambda keeps its own shared pointer,
        // so the animated view lives even if menuView_ is replaced meanwhile.
        menuView_->setAlpha(0);
        UIView::animateWithDurationAnimations(kFadeDuration,
                                              [menu = menuView_] { menu->setAlpha(1); });
    }
}

bool UIMenuController::performMenuItem(const std::string& action) {
    // A tap on an item whose command the responder no longer accepts sends nothing and leaves the
    // menu up.
    const std::vector<Command> commands = availableCommands();
    const bool offered = std::ranges::any_of(
        commands, [&action](const Command& command) { return command.action == action; });
    if (!offered) {
        return false;
    }
    // The menu is removed before the command is sent, so an action that shows the menu again is
    // not undone by this hide.
    setMenuVisibleAnimated(false, false);
    UIResponder* responder = UIResponder::currentFirstResponder();
    // False when the first responder is gone by now or performEditingAction reports that nothing
    // was done.
    return responder && responder->performEditingAction(action, this);
}

void UIMenuController::touchWillBeginInView(const UIView* view) {
    if (!isMenuVisible()) {
        return;
    }
    // Touches on the menu or its items keep it up, so the items' tap recognisers can run.
    if (view && view->isDescendantOfView(menuView_.get())) {
        return;
    }
    setMenuVisibleAnimated(false, false);
}

std::shared_ptr<UIView> UIMenuController::makeMenuView(const std::vector<Command>& commands) const {
    auto menu = std::make_shared<UIView>();
    menu->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.1, 0.92));
    menu->setOpaque(false);
    menu->layer().setCornerRadius(kCornerRadius);
    menu->setClipsToBounds(true);
    const auto font = UIFont::systemFontOfSize(kFontSize);
    // x runs along the bar: each item starts where the previous one ended, after a 1-point
    // separator. Items 40 and 50 wide give a separator at 40, the second item at 41 and a bar 91
    // wide.
    CGFloat x = 0;
    for (const Command& command : commands) {
        if (x > 0) {
            auto separator = std::make_shared<UIView>(CGRectMake(x, 0, 1, kItemHeight));
            separator->setBackgroundColor(UIColor::colorWithWhiteAlpha(1, 0.25));
            menu->addSubview(separator);
            x += 1;
        }
        auto item = std::make_shared<UILabel>();
        item->setText(command.title);
        item->setFont(font);
        item->setTextColor(UIColor::whiteColor());
        item->setTextAlignment(NSTextAlignmentCenter);
        item->setBackgroundColor(UIColor::clearColor());
        item->setOpaque(false);
        // The title's one-line width rounded up, plus padding on both sides: a title measuring
        // 33.2 gives 34 + 24 = 58.
        const CGFloat width = std::ceil(item->intrinsicContentSize().width) + 2 * kItemPadding;
        item->setFrame(CGRectMake(x, 0, width, kItemHeight));
        // Labels refuse touches by default, so each item is enabled again for its tap recognizer
        // to see them.
        item->setUserInteractionEnabled(true);
        item->addGestureRecognizer(UITapGestureRecognizer::initWithAction(
            [action = command.action](UIGestureRecognizer* /*recognizer*/) {
                // Only the action string is captured; the tap reaches the menu through the shared
                // controller rather than a pointer held by the item.
                UIMenuController::sharedMenuController().performMenuItem(action);
            }));
        menu->addSubview(item);
        x += width;
    }
    // The bar is exactly as wide as its items and separators; place sets its origin afterwards.
    menu->setFrame(CGRectMake(0, 0, x, kItemHeight));
    return menu;
}

void UIMenuController::place(UIView& menu, const UIWindow& window, CGRect target) const {
    const CGRect area = window.bounds();
    const CGSize size = menu.bounds().size;
    // Centred on the target, then clamped between the window's margins, the left clamp winning
    // when the menu is wider than the room. Window 320 wide, menu 100, target midX 300: 250 is
    // clamped to maxX 216.
    const CGFloat maxX = CGRectGetMaxX(area) - kWindowMargin - size.width;
    const CGFloat x = std::max(CGRectGetMinX(area) + kWindowMargin,
                               std::min(CGRectGetMidX(target) - size.width / 2, maxX));
    // Above the target by default; when that would cross the window's top margin the menu goes
    // below the target instead.
    CGFloat y = CGRectGetMinY(target) - kTargetGap - size.height;
    if (y < CGRectGetMinY(area) + kWindowMargin) {
        y = CGRectGetMaxY(target) + kTargetGap;
    }
    menu.setFrame(CGRectMake(x, y, size.width, size.height));
}
