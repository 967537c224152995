#pragma once

#include <memory>

#include "uikit/UITextDocumentProxy.h"
#include "uikit/UIView.h"

class HostTextField;
class UILabel;

// The text field as the host window shows it: one line of text with a thin mark at the
// insertion point, light or dark after the field's keyboard appearance. The text that
// does not fit scrolls left so that the insertion point stays in sight.
class HostFieldView : public UIView {
public:
    static constexpr CGFloat kHeight = 44;

    explicit HostFieldView(CGRect frame);

    // Shows the field's text and insertion point now.
    void showField(const HostTextField& field);
    void layoutSubviews() override;

    UILabel* label() const { return label_.get(); }
    UIView* insertionMark() const { return mark_.get(); }

private:
    void placeText();

    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UIView> mark_;
    CGFloat textWidth_ = 0;
    CGFloat insertionOffset_ = 0;
};
