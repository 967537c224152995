#pragma once

#include <memory>
#include <string>

#include "drawing/NSTextAlignment.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIView.h"

// A view that shows a text in one font and colour. Labels take no touches unless told to.
class UILabel : public UIView {
public:
    static constexpr CGFloat kDefaultFontSize = 17;

    UILabel();
    explicit UILabel(CGRect frame);  // initWithFrame:

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Never none: setting none restores the system font of 17 points.
    const std::shared_ptr<UIFont>& font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    // Never none: setting none restores black.
    const UIColorPtr& textColor() const { return textColor_; }
    void setTextColor(UIColorPtr color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // The most lines the text wraps to; 0 sets no limit.
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    // Whether a one-line text wider than the label is drawn in a smaller size of its font,
    // the largest eighth of its size that fits but not below minimumScaleFactor of it (0: no
    // limit); the rest is cut as always. Only drawing changes: the label's sizes are the
    // font's own.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(CGFloat factor);

    // The text's measured size, rounded up to whole points: on one line when the label has
    // one line, else wrapped at the given width (none when zero) and cut to its lines.
    CGSize sizeThatFits(CGSize size) const override;
    // The text's size, wrapped at the label's own width when it has more than one line.
    CGSize intrinsicContentSize() const override;

    void drawInContext(CGContext& context) const override;
    bool keepsDrawnContent() const override { return !text_.empty(); }
    CGRect contentDrawingRect() const override;

private:
    // The text's size may have changed, and with it the layout around the label.
    void textMetricsDidChange();
    // The font the text is drawn in: the label's, or a smaller size of it that fits.
    std::shared_ptr<UIFont> drawingFont() const;

    std::string text_;
    std::shared_ptr<UIFont> font_;
    UIColorPtr textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
    long numberOfLines_ = 1;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumScaleFactor_ = 0;
};
