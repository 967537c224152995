#pragma once

#include <memory>
#include <string>

#include "foundation/CGGeometry.h"

class UIFont;

// How large a key is: as wide as its text needs plus a margin, never narrower than the
// layout's minimum, and a text that wraps takes a whole row, as high as its lines. The
// keys' symbols are set in keyFont, whose size follows the device.
class KeyboardKeySize {
public:
    static std::shared_ptr<UIFont> keyFont();
    static CGFloat widthOfStringWithFont(const std::string& string,
                                         const std::shared_ptr<UIFont>& font);
    // The key of the text in a grid of the given height where a whole row is rowWidth wide.
    static CGSize sizeForText(const std::string& text, CGFloat rowWidth, CGFloat gridHeight);
    // The key of one character among a whole block of them: the least key, found without
    // measuring, so that tens of thousands are laid out at once; a wider glyph is drawn
    // smaller to fit.
    static CGSize singleCharacterSize();
};
