/*
 * Sizes keyboard keys from metrics that depend on the device. currentMetrics picks a pad or phone
 * set of font size, minimum width and one-line height, and keyFont builds the system font from it.
 * sizeForText first measures the text wrapped within the row, then chooses between a one-line key
 * (unwrapped width plus margin) and a whole-row key as tall as the wrapped text. Each call reads
 * the device again, so nothing is cached between calls.
 */
#include "keyboard/KeyboardKeySize.h"

#include <cmath>

#include "uikit/NSAttributedString.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"

namespace {

// Added to a one-line key's measured width, and also added to the minimum width in the narrow-key
// check.
constexpr CGFloat kKeyMargin = 8.0;

struct KeyMetrics {
    CGFloat fontSize;
    float minimumWidth;  // kept in single precision, as the width comparison is made
    CGFloat height;
};

// A device that cannot answer the idiom query gets the phone metrics. Example: on a pad a key is
// at least 64 wide and 80 high.
KeyMetrics currentMetrics() {
    const UIDevice& device = UIDevice::currentDevice();
    if (device.respondsToUserInterfaceIdiom() &&
        device.userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
        return {36.0, 64.0f, 80.0};
    }
    return {22.0, 32.0f, 40.0};
}

// Lays the text out wrapped within maxWidth by maxHeight, then narrows each side to float and
// rounds it up.
CGSize sizeOfStringWithFontWithMaxWidthWithMaxHeight(const std::string& string,
                                                     const std::shared_ptr<UIFont>& font,
                                                     CGFloat maxWidth, CGFloat maxHeight) {
    const NSAttributedString text(string, NSStringAttributes{font});
    const CGRect bounds = text.boundingRectWithSizeOptionsContext(
        {maxWidth, maxHeight}, NSStringDrawingUsesLineFragmentOrigin, nullptr);
    return {std::ceil(static_cast<float>(bounds.size.width)),
            std::ceil(static_cast<float>(bounds.size.height))};
}

}  // namespace

std::shared_ptr<UIFont> KeyboardKeySize::keyFont() {
    return UIFont::systemFontOfSize(currentMetrics().fontSize);
}

CGFloat KeyboardKeySize::widthOfStringWithFont(const std::string& string,
                                               const std::shared_ptr<UIFont>& font) {
    const NSAttributedString text(string, NSStringAttributes{font});
    return text.size().width;
}

CGSize KeyboardKeySize::sizeForText(const std::string& text, CGFloat rowWidth, CGFloat gridHeight) {
    const KeyMetrics metrics = currentMetrics();
    const auto font = keyFont();
    // A wrapped height above the one-line height means the text needs more than one line in the
    // row.
    const CGFloat height =
        sizeOfStringWithFontWithMaxWidthWithMaxHeight(text, font, rowWidth, gridHeight).height;
    // The width on one line counts only for a text that fits one row; measuring a long text
    // unwrapped would lay all of it out for nothing.
    CGSize size = height > metrics.height
                      ? CGSizeMake(rowWidth, height)
                      : CGSizeMake(widthOfStringWithFont(text, font) + kKeyMargin, metrics.height);
    // The test is made in float. Example on a phone: a 22-wide text gives a key 30 wide, and since
    // 32 + 8 > 30 the width becomes 32.
    if (metrics.minimumWidth + static_cast<float>(kKeyMargin) > static_cast<float>(size.width)) {
        size.width = metrics.minimumWidth;
    }
    return size;
}

// Gives the minimum width and the one-line height with no text measured.
CGSize KeyboardKeySize::singleCharacterSize() {
    const KeyMetrics metrics = currentMetrics();
    return {metrics.minimumWidth, metrics.height};
}
