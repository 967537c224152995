#include "uikit/UIFont.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// DejaVu Sans draws most of the keyboard's letters, signs, arrows and operators in one
// consistent style, so it leads. Symbola comes next: it has nearly every remaining symbol,
// and its modest line height keeps a one-symbol key on one line of the key's height, where
// the Noto symbol faces, with their taller lines, would make some keys look like wrapped
// text. The Noto math and symbol faces stay as a second source. The script faces give the
// few currency signs that exist only in their scripts (Bengali, Gujarati, Tamil, Khmer), and
// the CJK fallback face the corner brackets, the katakana middle dot and the sesame dots;
// Noto Sans Yi also has the brackets, should the fallback face be missing.
const std::string kSystemFamilyList =
    "DejaVu Sans, Symbola, Noto Sans Math, Noto Sans Symbols, Noto Sans Symbols2, "
    "Noto Sans Bengali, Noto Sans Gujarati, Noto Sans Tamil, Noto Sans Khmer, "
    "Droid Sans Fallback, Noto Sans Yi";

}  // namespace

UIFont::UIFont(std::string familyName, CGFloat pointSize, bool bold)
    : description_{std::move(familyName), pointSize, bold} {
    if (description_.familyName.empty()) {
        throw std::invalid_argument("UIFont: the family name is empty");
    }
    if (!(description_.pointSize > 0)) {
        throw std::invalid_argument("UIFont: the point size " +
                                    std::to_string(description_.pointSize) + " is not positive");
    }
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat pointSize) {
    return std::make_shared<UIFont>(kSystemFamilyList, pointSize, false);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat pointSize) {
    return std::make_shared<UIFont>(kSystemFamilyList, pointSize, true);
}

const std::string& UIFont::systemFamilyList() {
    return kSystemFamilyList;
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat pointSize) const {
    return std::make_shared<UIFont>(description_.familyName, pointSize, description_.bold);
}

CGRect UIFont::textInkRect(CGRect box) const {
    // A line is about 1.3 em tall in the symbol faces; ink past the line or the advance
    // stays within a third of an em.
    constexpr CGFloat kLineHeight = 1.3;
    constexpr CGFloat kOvershoot = 0.35;
    const CGFloat size = pointSize();
    const CGFloat lineOverflow = std::max<CGFloat>(0, (kLineHeight * size - box.size.height) / 2);
    return CGRectInset(box, -std::ceil(kOvershoot * size),
                       -std::ceil(kOvershoot * size + lineOverflow));
}

bool UIFont::operator==(const UIFont& other) const {
    return description_ == other.description_;
}
