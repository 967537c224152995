/*
 * Stores a button's content per control state and turns it into an intrinsic size and a drawing.
 * Each setter writes into a UIControlStateValues table and acts only when the table reports a
 * change. Images, background images and titles can change the size, so they go through
 * contentDidChange. Title colours and fading only affect pixels, so they just redraw. Sizing and
 * drawing both measure the title with titleSize and titleFont_, so the size a layout gives the
 * button matches what drawContent centres. drawInContext decides whether the disabled fade applies
 * and wraps drawContent in a transparency layer for it.
 */
#include "uikit/UIButton.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/CGContext.h"
#include "uikit/NSAttributedString.h"

namespace {

// Created once on first use and shared by every button, so buttons left at the default compare
// equal by pointer in setTitleFont.
std::shared_ptr<UIFont> defaultTitleFont() {
    static const std::shared_ptr<UIFont> font =
        UIFont::systemFontOfSize(UIButton::kDefaultTitleFontSize);
    return font;
}

// No value stands for "none" in the per-state tables of shared objects.
template <class T>
std::optional<std::shared_ptr<T>> present(std::shared_ptr<T> value) {
    if (!value) {
        return std::nullopt;
    }
    return value;
}

template <class T>
std::shared_ptr<T> orNone(std::optional<std::shared_ptr<T>> value) {
    // Reverses present: a state with no value of its own and no normal-state value comes back as a
    // null pointer.
    return value ? *value : nullptr;
}

// Template images are drawn as a mask in the tint; others as they are.
const UIColor* tintFor(const UIImage& image, const UIColorPtr& tint) {
    return image.renderingMode() == UIImageRenderingModeAlwaysTemplate ? tint.get() : nullptr;
}

}  // namespace

UIButton::UIButton() : titleFont_(defaultTitleFont()) {}

UIButton::UIButton(CGRect frame) : UIControl(frame), titleFont_(defaultTitleFont()) {}

void UIButton::setImageForState(std::shared_ptr<UIImage> image, unsigned state) {
    // An image changes the intrinsic size, so a real change asks for both redisplay and relayout.
    if (images_.setValueForState(present(std::move(image)), state)) {
        contentDidChange();
    }
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    return orNone(images_.valueForState(state));
}

void UIButton::setBackgroundImageForState(std::shared_ptr<UIImage> image, unsigned state) {
    if (backgroundImages_.setValueForState(present(std::move(image)), state)) {
        contentDidChange();
    }
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    return orNone(backgroundImages_.valueForState(state));
}

void UIButton::setTitleForState(std::optional<std::string> title, unsigned state) {
    if (titles_.setValueForState(std::move(title), state)) {
        contentDidChange();
    }
}

std::optional<std::string> UIButton::titleForState(unsigned state) const {
    return titles_.valueForState(state);
}

void UIButton::setTitleColorForState(UIColorPtr color, unsigned state) {
    // A title colour never changes the size, so a redraw is enough.
    if (titleColors_.setValueForState(present(std::move(color)), state)) {
        setNeedsDisplay();
    }
}

UIColorPtr UIButton::titleColorForState(unsigned state) const {
    return orNone(titleColors_.valueForState(state));
}

UIColorPtr UIButton::currentTitleColor() const {
    if (UIColorPtr color = titleColorForState(state())) {
        return color;
    }
    return tintColor();
}

void UIButton::setTitleFont(std::shared_ptr<UIFont> font) {
    if (!font) {
        font = defaultTitleFont();
    }
    // Either the same object or an equal font leaves the button as it is and avoids a needless
    // relayout; titleFont_ is never null here, because both constructors and this setter always
    // give it a font.
    if (font == titleFont_ || *font == *titleFont_) {
        return;
    }
    titleFont_ = std::move(font);
    contentDidChange();
}

void UIButton::setAdjustsImageWhenDisabled(bool adjusts) {
    if (adjusts == adjustsImageWhenDisabled_) {
        return;
    }
    adjustsImageWhenDisabled_ = adjusts;
    setNeedsDisplay();
}

void UIButton::contentDidChange() {
    setNeedsDisplay();
    // Constraints that follow the button's intrinsic size are the superview's to apply.
    if (UIView* parent = superview()) {
        parent->setNeedsLayout();
    }
}

CGSize UIButton::titleSize(const std::string& title) const {
    // An empty title measures zero in both directions, so an image-only button gets no text height
    // in its intrinsic size.
    if (title.empty()) {
        return {0, 0};
    }
    const CGSize size = NSAttributedString(title, NSStringAttributes{titleFont_}).size();
    // Rounded up to whole points; for example, 40.2 by 17.9 becomes 41 by 18.
    return {std::ceil(size.width), std::ceil(size.height)};
}

CGSize UIButton::intrinsicContentSize() const {
    const auto image = currentImage();
    const CGSize imageSize = image ? image->size() : CGSize{0, 0};
    const CGSize text = titleSize(currentTitle().value_or(""));
    // For example, a 20 by 20 image and a 41 by 18 title give 20+41+8+8 = 77 wide and
    // max(20,18)+6+6 = 32 high.
    CGSize size{
        imageSize.width + text.width + kContentPadding.left + kContentPadding.right,
        std::max(imageSize.height, text.height) + kContentPadding.top + kContentPadding.bottom};
    if (const auto background = currentBackgroundImage()) {
        // The background only raises the size and never shrinks it: a 100 by 30 background turns
        // 77 by 32 into 100 by 32.
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

CGSize UIButton::sizeThatFits(CGSize /*size*/) const {
    return intrinsicContentSize();
}

// Images keep rasterisations of their own, so only a title makes a picture worth keeping.
bool UIButton::keepsDrawnContent() const {
    return !currentTitle().value_or("").empty();
}

CGRect UIButton::contentDrawingRect() const {
    return titleFont_->textInkRect(presentationBounds());
}

void UIButton::drawInContext(CGContext& context) const {
    // The platform fades a disabled button, unless it was given its own look for the state.
    const unsigned current = state();
    // Only the image and background tables count as a look of the state's own: a disabled title
    // alone still fades.
    const bool faded = !isEnabled() && adjustsImageWhenDisabled_ &&
                       !images_.hasOwnValueForState(current) &&
                       !backgroundImages_.hasOwnValueForState(current);
    if (faded) {
        // Content drawn inside the layer is composited at kDisabledAlpha as a whole, so
        // overlapping background, image and title fade together instead of showing through one
        // another.
        context.beginTransparencyLayer(kDisabledAlpha);
    }
    drawContent(context);
    if (faded) {
        context.endTransparencyLayer();
    }
}

void UIButton::drawContent(CGContext& context) const {
    const CGRect box = bounds();
    const UIColorPtr tint = tintColor();
    if (const auto background = currentBackgroundImage()) {
        // The background is stretched to fill the whole bounds, whatever its own size.
        background->drawInContext(context, box, tintFor(*background, tint));
    }

    const auto image = currentImage();
    const std::string title = currentTitle().value_or("");
    if (!image) {
        // Without an image, the title is centred in the full bounds.
        if (!title.empty()) {
            context.drawText(title, titleFont_->fontDescription(), currentTitleColor()->cgColor(),
                             box, NSTextAlignmentCenter, 1);
        }
        return;
    }

    // The image and the title form one group centred in the bounds, the image first.
    const CGSize imageSize = image->size();
    const CGFloat titleWidth = title.empty() ? 0 : titleSize(title).width;
    // For example, with bounds 100 by 40, a 20 by 20 image and a 41-wide title: left = round(50 -
    // 30.5) = 20 and top = round(20 - 10) = 10, so the title starts at x = 40.
    const CGFloat left = std::round(CGRectGetMidX(box) - (imageSize.width + titleWidth) / 2);
    const CGFloat top = std::round(CGRectGetMidY(box) - imageSize.height / 2);
    image->drawInContext(context, CGRectMake(left, top, imageSize.width, imageSize.height),
                         tintFor(*image, tint));
    if (!title.empty()) {
        const CGFloat titleLeft = left + imageSize.width;
        // Clamped at zero when the image already reaches past the right edge; the title's width is
        // capped at this room, so the text stays inside the bounds.
        const CGFloat room = std::max<CGFloat>(CGRectGetMaxX(box) - titleLeft, 0);
        context.drawText(
            title, titleFont_->fontDescription(), currentTitleColor()->cgColor(),
            CGRectMake(titleLeft, box.origin.y, std::min(titleWidth, room), box.size.height),
            NSTextAlignmentCenter, 1);
    }
}
