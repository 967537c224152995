/*
 * Builds the tooltip as four stacked labels on a dark rounded plate, then sizes and places it in
 * two steps. showDescription fills the labels, measures each one and stacks them with padding and
 * gaps, setting only the view's size. placeBesideKey reads that size to choose a position, so it
 * must be called after showDescription. labelsText and namesText each show at most kMostNames
 * entries.
 */
#include "program/session/KeyTooltipView.h"

#include <algorithm>
#include <string>

#include "foundation/Localization.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "unicodedata/SentenceCaseName.h"
#include "unicodedata/SymbolDescription.h"

namespace {

constexpr CGFloat kPadding = 8;
constexpr CGFloat kGap = 4;
constexpr CGFloat kDistance = 6;
constexpr CGFloat kSymbolSize = 40;
constexpr CGFloat kDetailSize = 13;
constexpr CGFloat kHintSize = 11;

// A count of 0 lets the detail labels wrap over as many lines as they need. The symbol is kept to
// 1 line.
std::shared_ptr<UILabel> makeLabel(CGFloat size, long lines) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(UIColor::whiteColor());
    label->setNumberOfLines(lines);
    return label;
}

std::string labelsText(const SymbolDescription& description) {
    const auto labels = description.labels();
    std::string text;
    const std::size_t shown = std::min(labels.size(), KeyTooltipView::kMostNames);
    for (std::size_t i = 0; i < shown; ++i) {
        // With 10 labels, the first 8 are joined by spaces.
        text += (i == 0 ? "" : " ") + labels[i];
    }
    // The ellipsis is added only when labels were left out.
    return labels.size() > shown ? text + " \u2026" : text;
}

std::string namesText(const SymbolDescription& description) {
    const auto names = description.names();
    std::string text;
    const std::size_t shown = std::min(names.size(), KeyTooltipView::kMostNames);
    for (std::size_t i = 0; i < shown; ++i) {
        // Each name is sentence-cased and goes on its own line.
        text += (i == 0 ? "" : "\n") + sentenceCaseName(names[i]);
    }
    if (names.size() > shown) {
        // With 11 names, 8 lines are followed by "and 3 more".
        const std::size_t more = names.size() - shown;
        // TRANSLATORS: below the names of a key's first code points, how many more it has.
        text += '\n';
        // The plural form is chosen by the count of names left out.
        text += Localization::format(trPlural("and %1 more", "and %1 more", more),
                                     {std::to_string(more)});
    }
    return text;
}

}  // namespace

KeyTooltipView::KeyTooltipView()
    : symbol_(makeLabel(kSymbolSize, 1)),
      codePoints_(makeLabel(kDetailSize, 0)),
      names_(makeLabel(kDetailSize, 0)),
      hint_(makeLabel(kHintSize, 0)) {
    setUserInteractionEnabled(false);
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0.16, 0.94));
    layer().setCornerRadius(6);
    // Masking clips the subviews to the rounded corners.
    layer().setMasksToBounds(true);
    addSubview(symbol_);
    addSubview(codePoints_);
    addSubview(names_);
    // The pointer is a mouse's: its other button tells more of the key.
    hint_->setTextColor(UIColor::colorWithWhiteAlpha(1, 0.6));
    hint_->setText(tr("Right-click for details"));
    addSubview(hint_);
}

void KeyTooltipView::showDescription(const SymbolDescription& description, CGFloat widest,
                                     const std::optional<std::string>& name) {
    symbol_->setText(description.text());
    codePoints_->setText(labelsText(description));
    names_->setText(name ? *name : namesText(description));
    // The inner width is floored at 1, so a widest below twice the padding still measures with a
    // positive width. For example, widest 10 gives inner 1.
    const CGFloat inner = std::max<CGFloat>(widest - 2 * kPadding, 1);
    // The symbol is measured with no width limit, since it stays on one line; the min that follows
    // can clip it.
    const CGSize symbol = symbol_->sizeThatFits(CGSizeMake(0, 0));
    const CGSize codePoints = codePoints_->sizeThatFits(CGSizeMake(inner, 0));
    const CGSize names = names_->sizeThatFits(CGSizeMake(inner, 0));
    const CGSize hint = hint_->sizeThatFits(CGSizeMake(inner, 0));
    // With widest 320, inner is 304. If the widest label measures 150, every label gets 150 and
    // the view becomes 166 wide.
    const CGFloat width =
        std::min(inner, std::max({symbol.width, codePoints.width, names.width, hint.width}));
    // The height adds up to top padding, four label heights, three gaps and bottom padding.
    CGFloat y = kPadding;
    symbol_->setFrame(CGRectMake(kPadding, y, width, symbol.height));
    y += symbol.height + kGap;
    codePoints_->setFrame(CGRectMake(kPadding, y, width, codePoints.height));
    y += codePoints.height + kGap;
    names_->setFrame(CGRectMake(kPadding, y, width, names.height));
    y += names.height + kGap;
    hint_->setFrame(CGRectMake(kPadding, y, width, hint.height));
    y += hint.height + kPadding;
    // The origin is kept here; placeBesideKey sets it afterwards.
    const CGRect current = frame();
    setFrame(CGRectMake(current.origin.x, current.origin.y, width + 2 * kPadding, y));
}

void KeyTooltipView::placeBesideKey(CGRect keyFrame, CGRect area) {
    const CGSize size = frame().size;
    // The right side of the key is tried first.
    CGFloat x = CGRectGetMaxX(keyFrame) + kDistance;
    if (x + size.width > CGRectGetMaxX(area)) {
        // When it would run past the area's right edge, the tooltip goes to the key's left.
        x = CGRectGetMinX(keyFrame) - kDistance - size.width;
    }
    // When the left side also leaves the area, the tooltip is aligned to the area's right edge,
    // over the key.
    if (x < CGRectGetMinX(area)) {
        x = CGRectGetMaxX(area) - size.width;
    }
    // A tooltip wider than the area starts at the area's left edge.
    x = std::max(x, CGRectGetMinX(area));
    const CGFloat lowest = CGRectGetMaxY(area) - size.height;
    // The top lines up with the key's top, raised so the bottom stays in the area but never above
    // its top. With an area spanning 4 to 596 and a height of 100, a key at 550 gives 496.
    const CGFloat y = std::max(CGRectGetMinY(area), std::min(CGRectGetMinY(keyFrame), lowest));
    setFrame(CGRectMake(x, y, size.width, size.height));
}
