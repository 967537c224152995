#pragma once

#include <string>

#include "uikit/UILabel.h"

class QelCopyPasteLabelDelegate;
class UIGestureRecognizer;

// A label that answers a tap with the edit menu, pointing at itself and offering Copy and
// Paste only. Either command writes a line naming the label's text to the log; neither
// touches the pasteboard.
//
// A nib makes it with the plain constructor and sets it up in awakeFromNib; code makes it
// with a frame, which sets it up at once. Either way it gets one tap recogniser.
class QelCopyPasteLabel : public UILabel {
public:
    QelCopyPasteLabel() = default;
    explicit QelCopyPasteLabel(CGRect frame);  // initWithFrame:

    void awakeFromNib() override;

    // Makes the label touchable and adds one tap recogniser that shows the menu. The
    // recogniser is held by the label's list of recognisers only.
    void attachTapHandler();
    void handleTap(UIGestureRecognizer* recognizer);

    bool canBecomeFirstResponder() const override { return true; }
    // Exactly copy: and paste:; nothing else, whatever a label would otherwise allow.
    bool canPerformActionWithSender(const std::string& action, NSObject* sender) const override;
    bool performEditingAction(const std::string& action, NSObject* sender) override;

    // The two commands: each logs the label's current text.
    void copy(NSObject* sender);
    void paste(NSObject* sender);

    // Kept, never called.
    QelCopyPasteLabelDelegate* QelDelegate() const { return delegate_; }
    void setQelDelegate(QelCopyPasteLabelDelegate* delegate) { delegate_ = delegate; }

private:
    QelCopyPasteLabelDelegate* delegate_ = nullptr;
};
