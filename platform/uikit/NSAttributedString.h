#pragma once

#include <memory>
#include <string>

#include "foundation/CGGeometry.h"
#include "uikit/UIFont.h"

inline const std::string NSFontAttributeName = "NSFont";

enum NSStringDrawingOptions : unsigned { NSStringDrawingUsesLineFragmentOrigin = 1 };

// The attributes that text measuring and drawing read. A text without a font is set in the
// system font of 12 points, as on the platform.
struct NSStringAttributes {
    std::shared_ptr<UIFont> font;
};

// An immutable text with the attributes that apply to all of it.
class NSAttributedString {
public:
    static constexpr CGFloat kDefaultFontSize = 12;

    explicit NSAttributedString(std::string string, NSStringAttributes attributes = {});

    const std::string& string() const { return string_; }
    const NSStringAttributes& attributes() const { return attributes_; }
    // The font the text is set in: the attributes' font, or the default one.
    const UIFont& font() const;

    // The size of the text laid out on one line; line breaks in the text still start new
    // lines.
    CGSize size() const;

    // With NSStringDrawingUsesLineFragmentOrigin the text wraps at size.width (between words,
    // or between characters when one word is wider) and at its line breaks, and counts only
    // the lines that fit in size.height, always the first; the rectangle's origin is 0,0. A
    // width or height that is zero or as large as a float can be sets no limit. Without the
    // option the text is measured on one line. The context is not used.
    CGRect boundingRectWithSizeOptionsContext(CGSize size, unsigned options,
                                              const void* context) const;

private:
    std::string string_;
    NSStringAttributes attributes_;
};
