#include "uikit/UILabel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/CGContext.h"
#include "drawing/TextMeasurer.h"
#include "uikit/NSAttributedString.h"

namespace {

std::shared_ptr<UIFont> defaultFont() {
    static const std::shared_ptr<UIFont> font = UIFont::systemFontOfSize(UILabel::kDefaultFontSize);
    return font;
}

}  // namespace

UILabel::UILabel() : font_(defaultFont()), textColor_(UIColor::blackColor()) {
    // A label is read, not touched: touches fall through to the view behind it.
    setUserInteractionEnabled(false);
}

UILabel::UILabel(CGRect frame) : UILabel() {
    setFrame(frame);
}

void UILabel::setText(std::string text) {
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    textMetricsDidChange();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    if (!font) {
        font = defaultFont();
    }
    if (font == font_ || *font == *font_) {
        return;
    }
    font_ = std::move(font);
    textMetricsDidChange();
}

void UILabel::setTextColor(UIColorPtr color) {
    if (!color) {
        color = UIColor::blackColor();
    }
    if (UIColorEqual(color, textColor_)) {
        return;
    }
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    if (alignment == textAlignment_) {
        return;
    }
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(long lines) {
    if (lines == numberOfLines_) {
        return;
    }
    numberOfLines_ = lines;
    textMetricsDidChange();
}

void UILabel::textMetricsDidChange() {
    setNeedsDisplay();
    // Layout that follows the label's size (the label's own intrinsic size in constraints)
    // is the superview's to redo.
    setNeedsLayout();
    if (UIView* parent = superview()) {
        parent->setNeedsLayout();
    }
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (text_.empty()) {
        return {0, 0};
    }
    const NSAttributedString string(text_, NSStringAttributes{font_});
    CGSize measured;
    if (numberOfLines_ == 1) {
        measured = string.size();
    } else {
        // Half a line more than the lines allowed keeps the last allowed line even when a
        // fallback face makes it a little taller, and still leaves out the next one.
        CGFloat heightLimit = 0;
        if (numberOfLines_ > 1) {
            const CGFloat lineHeight =
                NSAttributedString("X", NSStringAttributes{font_}).size().height;
            heightLimit = (CGFloat(numberOfLines_) + 0.5) * lineHeight;
        }
        const CGFloat widthLimit = size.width > 0 ? size.width : 0;
        measured =
            string
                .boundingRectWithSizeOptionsContext({widthLimit, heightLimit},
                                                    NSStringDrawingUsesLineFragmentOrigin, nullptr)
                .size;
    }
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

CGSize UILabel::intrinsicContentSize() const {
    return sizeThatFits({numberOfLines_ == 1 ? 0 : bounds().size.width, 0});
}

CGRect UILabel::contentDrawingRect() const {
    return font_->textInkRect(presentationBounds());
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == adjustsFontSizeToFitWidth_) {
        return;
    }
    adjustsFontSizeToFitWidth_ = adjusts;
    setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor) {
    factor = std::clamp(factor, CGFloat(0), CGFloat(1));
    if (factor == minimumScaleFactor_) {
        return;
    }
    minimumScaleFactor_ = factor;
    setNeedsDisplay();
}

std::shared_ptr<UIFont> UILabel::drawingFont() const {
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1) {
        return font_;
    }
    const CGFloat room = bounds().size.width;
    const CGFloat width =
        TextMeasurer::installed().measure(text_, font_->fontDescription(), std::nullopt).width;
    if (!(width > room) || !(room > 0)) {
        return font_;
    }
    // In eighths of the font's size: every size is a font the drawing back end opens and
    // keeps, and a size for each width would keep one for nearly each text.
    constexpr CGFloat kSteps = 8;
    const CGFloat scale = std::max(minimumScaleFactor_, std::floor(room / width * kSteps) / kSteps);
    return font_->fontWithSize(font_->pointSize() * scale);
}

void UILabel::drawInContext(CGContext& context) const {
    if (text_.empty()) {
        return;
    }
    context.drawText(text_, drawingFont()->fontDescription(), textColor_->cgColor(), bounds(),
                     textAlignment_, int(numberOfLines_));
}
