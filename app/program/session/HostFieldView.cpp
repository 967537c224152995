/*
 * Draws the host's one-line field: a label with the text and a narrow mark at the insertion point.
 * showField() measures the whole text and the text before the insertion point, and placeText(),
 * run then and at each layout, turns those two widths into frames.
 */
#include "program/session/HostFieldView.h"

#include <algorithm>

#include "program/session/HostTextField.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kInset = 10;
constexpr CGFloat kFontSize = 22;
constexpr CGFloat kMarkWidth = 2;
constexpr CGFloat kMarkInset = 9;

CGFloat widthOf(const std::string& text, const std::shared_ptr<UIFont>& font) {
    return text.empty() ? 0 : NSAttributedString(text, NSStringAttributes{font}).size().width;
}

}  // namespace

HostFieldView::HostFieldView(CGRect frame)
    : UIView(frame), label_(std::make_shared<UILabel>()), mark_(std::make_shared<UIView>()) {
    // Clipping hides the text scrolled past the left edge.
    setClipsToBounds(true);
    label_->setFont(UIFont::systemFontOfSize(kFontSize));
    addSubview(label_);
    addSubview(mark_);
}

void HostFieldView::showField(const HostTextField& field) {
    const bool dark = field.keyboardAppearance() == UIKeyboardAppearanceDark;
    setBackgroundColor(dark ? UIColor::colorWithWhiteAlpha(0.12, 1) : UIColor::whiteColor());
    label_->setTextColor(dark ? UIColor::whiteColor() : UIColor::blackColor());
    mark_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.0, 122 / 255.0, 1.0, 1));
    label_->setText(field.text());
    textWidth_ = widthOf(field.text(), label_->font());
    // substr counts bytes of the std::string, so the insertion point is taken as a byte offset
    // into the text.
    insertionOffset_ = widthOf(field.text().substr(0, field.insertionPoint()), label_->font());
    placeText();
}

void HostFieldView::layoutSubviews() {
    UIView::layoutSubviews();
    placeText();
}

void HostFieldView::placeText() {
    const CGRect area = bounds();
    // Scrolls the text left only as far as keeps the insertion point inside the field.
    const CGFloat room = area.size.width - 2 * kInset - kMarkWidth;
    // In a field 300 wide, room is 300 − 20 − 2 = 278; an insertion offset of 350 shifts the label
    // 72 left, to x = −62, and puts the mark at 288, just inside the right inset.
    const CGFloat shift = std::max<CGFloat>(0, insertionOffset_ - room);
    const CGFloat x = kInset - shift;
    label_->setFrame(CGRectMake(x, 0, std::max<CGFloat>(textWidth_ + 2, 1), area.size.height));
    mark_->setFrame(CGRectMake(x + insertionOffset_, kMarkInset, kMarkWidth,
                               std::max<CGFloat>(area.size.height - 2 * kMarkInset, 1)));
}
