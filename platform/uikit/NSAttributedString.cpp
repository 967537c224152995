/*
 * Holds a string with one set of attributes and measures it through the installed TextMeasurer,
 * using the description of the resolved font.
 */
#include "uikit/NSAttributedString.h"

#include <utility>

#include "drawing/TextMeasurer.h"

NSAttributedString::NSAttributedString(std::string string, NSStringAttributes attributes)
    : string_(std::move(string)), attributes_(std::move(attributes)) {}

const UIFont& NSAttributedString::font() const {
    if (attributes_.font) {
        return *attributes_.font;
    }
    // Made once on first use and shared by every text that has no font attribute.
    static const std::shared_ptr<UIFont> defaultFont = UIFont::systemFontOfSize(kDefaultFontSize);
    return *defaultFont;
}

CGSize NSAttributedString::size() const {
    return TextMeasurer::installed().measure(string_, font().fontDescription(), std::nullopt);
}

CGRect NSAttributedString::boundingRectWithSizeOptionsContext(CGSize size, unsigned options,
                                                              const void* /*context*/) const {
    // Without the option the bounds are the single-line size; with it the measurer gets the given
    // width and height as its limits.
    if ((options & NSStringDrawingUsesLineFragmentOrigin) == 0) {
        return CGRect{CGPointZero, this->size()};
    }
    const CGSize bounded = TextMeasurer::installed().measure(string_, font().fontDescription(),
                                                             size.width, size.height);
    return CGRect{CGPointZero, bounded};
}
