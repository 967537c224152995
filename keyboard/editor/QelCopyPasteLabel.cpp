/*
 * Gives a label a tap that opens the shared edit menu over it, offering only Copy and Paste, and
 * sends those two commands to handlers that log the label's text. A tap first makes the label
 * first responder, which canBecomeFirstResponder allows. The menu is then aimed at the label's
 * frame, which is given in its superview's coordinates, so the superview is passed with it.
 */
#include "keyboard/editor/QelCopyPasteLabel.h"

#include "foundation/NSLog.h"
#include "uikit/UIMenuController.h"
#include "uikit/UITapGestureRecognizer.h"

namespace {

constexpr const char* kCopyAction = "copy:";
constexpr const char* kPasteAction = "paste:";

}  // namespace

QelCopyPasteLabel::QelCopyPasteLabel(CGRect frame) : UILabel(frame) {
    attachTapHandler();
}

void QelCopyPasteLabel::awakeFromNib() {
    UILabel::awakeFromNib();
    attachTapHandler();
}

void QelCopyPasteLabel::attachTapHandler() {
    // A plain label lets touches fall through; this one takes its taps.
    setUserInteractionEnabled(true);
    // The label owns the recogniser, so the recogniser cannot outlive its target.
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTargetAction(this, &QelCopyPasteLabel::handleTap);
    addGestureRecognizer(tap);
}

void QelCopyPasteLabel::handleTap(UIGestureRecognizer* /*recognizer*/) {
    becomeFirstResponder();
    UIMenuController& menu = UIMenuController::sharedMenuController();
    menu.setTargetRectInView(frame(), superview());
    menu.setMenuVisibleAnimated(true, true);
}

bool QelCopyPasteLabel::canPerformActionWithSender(const std::string& action,
                                                   NSObject* /*sender*/) const {
    return action == kCopyAction || action == kPasteAction;
}

bool QelCopyPasteLabel::performEditingAction(const std::string& action, NSObject* sender) {
    if (action == kCopyAction) {
        copy(sender);
        return true;
    }
    if (action == kPasteAction) {
        paste(sender);
        return true;
    }
    // Any other action goes to the plain label's handling, although the menu offers only these
    // two.
    return UILabel::performEditingAction(action, sender);
}

void QelCopyPasteLabel::copy(NSObject* /*sender*/) {
    NSLog("Copy handler, label: \u201C%@\u201D.", {text()});
}

void QelCopyPasteLabel::paste(NSObject* /*sender*/) {
    NSLog("Paste handler, label: \u201C%@\u201D.", {text()});
}
