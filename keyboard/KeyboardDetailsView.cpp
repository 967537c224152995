/*
 * Builds the details plate from a SymbolDetails: a large symbol with its name and code points
 * beside it, a close key in the top corner, chosen facts one to a line, and a row of keys for
 * related symbols along the bottom. showDetails fills the labels and rebuilds the related keys;
 * layoutSubviews places everything inside a margin, hiding related keys that do not fit and
 * cutting the facts to whole lines. The keys' taps and holds are turned back into their text and
 * handed to the Actions set on the view; setTheme colours all of it, and styleRelatedKey colours
 * related keys made later.
 */
#include "keyboard/KeyboardDetailsView.h"

#include <algorithm>
#include <cmath>

#include "foundation/Localization.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/KeyboardTheme.h"
#include "uikit/UIButton.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "unicodedata/SymbolDetails.h"
#include "unicodedata/SymbolDetailsFields.h"

namespace {

// All sizes are in points; the margin insets every side of the plate.
constexpr CGFloat kMargin = 10;
constexpr CGFloat kGap = 6;
constexpr CGFloat kSymbolSide = 56;
constexpr CGFloat kCloseSide = 32;
constexpr CGFloat kRelatedGap = 6;
// Also sets the height the facts are cut to: the ceiling of 12 × 1.3 gives 16-point lines.
constexpr CGFloat kFactsSize = 12;

using Field = SymbolDetailsFields::Field;

// The fields told one a line below the name, in the person's language.
constexpr Field kFactLines[] = {Field::Category, Field::Block, Field::Script, Field::Decomposition,
                                Field::Keywords};

// "Category: Math Symbol". A fact of several code points names each code point where they
// differ, and once where all have the same.
std::string factLine(const SymbolDetailsFields::Row& row) {
    using Value = SymbolDetailsFields::Value;
    // No values, no line; showDetails leaves empty lines out.
    if (row.values.empty()) {
        return {};
    }
    const std::string& first = row.values.front().text;
    const bool differ = std::any_of(row.values.begin(), row.values.end(),
                                    [&first](const Value& value) { return value.text != first; });
    // Values (p, "Latin") and (q, "Greek") give "p Latin, q Greek"; two values that are both
    // "Latin" give just "Latin"; a value with an empty code point gives its text alone.
    std::string line = differ ? std::string() : first;
    if (differ) {
        for (const Value& value : row.values) {
            line += (line.empty() ? "" : ", ") +
                    (value.codePoint.empty() ? value.text : value.codePoint + " " + value.text);
        }
    }
    // A fact whose values are all empty text, none differing, gives no line and so no translated
    // name.
    return line.empty() ? line : std::string(tr(row.name)) + ": " + line;
}

// A count of 0 lets a label wrap without limit; layoutSubviews later sets the facts label's count
// to what fits.
std::shared_ptr<UILabel> label(std::shared_ptr<UIFont> font, long lines) {
    auto made = std::make_shared<UILabel>();
    made->setFont(std::move(font));
    made->setNumberOfLines(lines);
    return made;
}

}  // namespace

KeyboardDetailsView::KeyboardDetailsView()
    : symbol_(label(UIFont::systemFontOfSize(40), 1)),
      name_(label(UIFont::boldSystemFontOfSize(16), 2)),
      codePoints_(label(UIFont::systemFontOfSize(13), 1)),
      facts_(label(UIFont::systemFontOfSize(kFactsSize), 0)),
      close_(std::make_shared<UIButton>()) {
    symbol_->setTextAlignment(NSTextAlignment::Center);
    symbol_->setAdjustsFontSizeToFitWidth(true);
    // The symbol shrinks to fit its 56-point square, down to a quarter of 40 points, that is 10.
    symbol_->setMinimumScaleFactor(0.25);
    close_->setImageForState(UIImage::templateImageNamed("Cancel"), UIControlStateNormal);
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{symbol_, name_, codePoints_, facts_, close_}) {
        addSubview(view);
    }
    // Clipping keeps long text and hidden overflow from drawing outside the plate.
    setClipsToBounds(true);
}

void KeyboardDetailsView::showDetails(const SymbolDetails& details) {
    // The keys' actions hold this view weakly: made here, not in the constructor, where it
    // has no shared owner yet.
    const auto self = selfAs<KeyboardDetailsView>();
    // The close key's target is added at the first showDetails only: allControlEvents is 0 until
    // then, so later calls do not add it again.
    if (close_->allControlEvents() == 0) {
        close_->addTargetActionForControlEvents(self, &KeyboardDetailsView::closeKeyPressed,
                                                UIControlEventTouchUpInside);
    }
    symbol_->setText(details.text());
    name_->setText(details.name());
    codePoints_->setText(details.labelLine());
    // factLines_ holds each fact line on its own; the label gets the same lines joined by
    // newlines.
    factLines_.clear();
    std::string facts;
    // Only the fields listed in kFactLines are kept, in the order SymbolDetailsFields gives them
    // rather than the order of that list.
    for (const SymbolDetailsFields::Row& row : SymbolDetailsFields::of(details)) {
        if (std::find(std::begin(kFactLines), std::end(kFactLines), row.field) ==
            std::end(kFactLines)) {
            continue;
        }
        if (std::string line = factLine(row); !line.empty()) {
            facts += (facts.empty() ? "" : "\n") + line;
            factLines_.push_back(std::move(line));
        }
    }
    facts_->setText(facts);
    // The old related keys leave the view before new ones are made; related_ and relatedTexts_
    // stay the same length and order, which textOf relies on.
    for (const auto& key : related_) {
        key->removeFromSuperview();
    }
    related_.clear();
    relatedTexts_ = details.related();
    for (const std::string& text : relatedTexts_) {
        auto key = std::make_shared<UIButton>();
        key->setTitleForState(text, UIControlStateNormal);
        key->setTitleFont(KeyboardKeySize::keyFont());
        key->addTargetActionForControlEvents(self, &KeyboardDetailsView::relatedKeyPressed,
                                             UIControlEventTouchUpInside);
        // The key owns the recogniser, and this view the key.
        key->addGestureRecognizer(UILongPressGestureRecognizer::initWithTargetAction(
            this, &KeyboardDetailsView::relatedKeyHeld));
        // Before the first setTheme this does nothing; setTheme styles these keys when it comes.
        styleRelatedKey(*key);
        addSubview(key);
        related_.push_back(std::move(key));
    }
    setNeedsLayout();
}

void KeyboardDetailsView::setTheme(const KeyboardTheme& theme) {
    // The theme is compared by address, so only a different KeyboardTheme object recolours; the
    // object is kept by pointer and read again by styleRelatedKey.
    if (theme_ == &theme) {
        return;
    }
    theme_ = &theme;
    const auto foreground = std::make_shared<UIColor>(theme.foreground);
    setBackgroundColor(std::make_shared<UIColor>(theme.keyboardBackground));
    setTintColor(foreground);
    for (UILabel* text : {symbol_.get(), name_.get(), codePoints_.get(), facts_.get()}) {
        text->setTextColor(foreground);
    }
    for (const auto& key : related_) {
        styleRelatedKey(*key);
    }
}

void KeyboardDetailsView::styleRelatedKey(UIButton& key) const {
    if (!theme_) {
        return;
    }
    key.setBackgroundImageForState(UIImage::imageNamed(theme_->characterKeyBackground),
                                   UIControlStateNormal);
    key.setBackgroundImageForState(UIImage::imageNamed(theme_->pressedCharacterKeyBackground),
                                   UIControlStateHighlighted);
    key.setTitleColorForState(std::make_shared<UIColor>(theme_->characterKeyText),
                              UIControlStateNormal);
}

void KeyboardDetailsView::layoutSubviews() {
    UIView::layoutSubviews();
    // With a plate 300 wide the area runs from 10 to 290: the close key takes 258 to 290 at the
    // top, the symbol 10 to 66, and the name and code points 72 to 252, 180 wide.
    const CGRect area = CGRectInset(bounds(), kMargin, kMargin);
    const CGFloat left = area.origin.x;
    const CGFloat top = area.origin.y;
    const CGFloat right = CGRectGetMaxX(area);
    const CGFloat bottom = CGRectGetMaxY(area);
    close_->setFrame(CGRectMake(right - kCloseSide, top, kCloseSide, kCloseSide));
    symbol_->setFrame(CGRectMake(left, top, kSymbolSide, kSymbolSide));
    const CGFloat textLeft = left + kSymbolSide + kGap;
    const CGFloat textWidth = std::max<CGFloat>(0, right - kCloseSide - kGap - textLeft);
    // The name and the code points stand beside the symbol, centred on it.
    const CGFloat codePointsHeight = codePoints_->sizeThatFits(CGSizeMake(textWidth, 0)).height;
    // The name gets what the 56-point square leaves after the code points and a 2-point gap, so
    // long names are cut rather than pushing the code points below the symbol.
    const CGFloat nameHeight = std::min(name_->sizeThatFits(CGSizeMake(textWidth, 0)).height,
                                        kSymbolSide - codePointsHeight - 2);
    // A name 19 high and code points 16 high give (56 - 19 - 2 - 16) / 2 = 9.5, floored to 9 below
    // the top.
    const CGFloat textTop =
        top +
        std::max<CGFloat>(0, std::floor((kSymbolSide - nameHeight - 2 - codePointsHeight) / 2));
    name_->setFrame(CGRectMake(textLeft, textTop, textWidth, nameHeight));
    codePoints_->setFrame(
        CGRectMake(textLeft, textTop + nameHeight + 2, textWidth, codePointsHeight));

    // The related keys take the bottom row, as many as fit across.
    const CGSize keySize = KeyboardKeySize::singleCharacterSize();
    CGFloat factsBottom = bottom;
    CGFloat x = left;
    bool rowShown = false;
    for (const auto& key : related_) {
        // At least the single character key's width, wider for a longer title, rounded up to whole
        // points.
        const CGFloat width = std::max(keySize.width, std::ceil(key->intrinsicContentSize().width));
        // A key is shown only if it ends within the right edge and the row stays below the symbol;
        // x advances only for shown keys, so a narrower key after a hidden one may still fit.
        const bool fits = x + width <= right && bottom - keySize.height >= top + kSymbolSide;
        key->setHidden(!fits);
        if (fits) {
            key->setFrame(CGRectMake(x, bottom - keySize.height, width, keySize.height));
            x += width + kRelatedGap;
            rowShown = true;
        }
    }
    // The facts stop above the row only when at least one related key is shown.
    if (rowShown) {
        factsBottom = bottom - keySize.height - kGap;
    }

    // The facts take what is left between, in whole lines.
    const CGFloat factsTop = top + kSymbolSide + kGap;
    const CGFloat lineHeight = std::ceil(facts_->font()->pointSize() * 1.3);
    // A facts area 90 high over 16-point lines gives 5 whole lines, 80 points; less than one line
    // hides the label.
    const long lines = std::max<long>(0, static_cast<long>((factsBottom - factsTop) / lineHeight));
    // A count of 0 would mean no limit to a label, so a hidden label still gets 1.
    facts_->setNumberOfLines(std::max<long>(lines, 1));
    facts_->setHidden(lines == 0);
    facts_->setFrame(CGRectMake(left, factsTop, std::max<CGFloat>(0, right - left),
                                std::max<CGFloat>(0, lines * lineHeight)));
}

// Finds a key's text by its place among the related keys; empty for any other view, which both
// handlers then ignore.
std::string KeyboardDetailsView::textOf(const UIView* key) const {
    for (std::size_t i = 0; i < related_.size(); ++i) {
        if (related_[i].get() == key) {
            return relatedTexts_[i];
        }
    }
    return {};
}

void KeyboardDetailsView::relatedKeyPressed(UIControl* sender) {
    if (const std::string text = textOf(sender); !text.empty() && actions_.typed) {
        actions_.typed(text);
    }
}

void KeyboardDetailsView::relatedKeyHeld(UIGestureRecognizer* recognizer) {
    // A long press reports several states; only its start sends held, so once per press.
    if (recognizer->state() != UIGestureRecognizerStateBegan) {
        return;
    }
    if (const std::string text = textOf(recognizer->view()); !text.empty() && actions_.held) {
        actions_.held(text);
    }
}

// The plate does not remove itself; closing is left to whoever set the actions.
void KeyboardDetailsView::closeKeyPressed(UIControl* /*sender*/) {
    if (actions_.closed) {
        actions_.closed();
    }
}
