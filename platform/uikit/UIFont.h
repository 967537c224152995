#pragma once

#include <memory>
#include <string>

#include "drawing/FontDescription.h"
#include "foundation/CGGeometry.h"

// A font as the keyboard names it: the system face at a size, regular or bold. The face is a
// fontconfig family list whose text face comes first and whose symbol faces follow, so that
// text shaping falls back along the list for every character the text face lacks.
class UIFont {
public:
    UIFont(std::string familyName, CGFloat pointSize, bool bold);

    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat pointSize);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat pointSize);

    // The family list of the system font, most preferred first, separated by ", ".
    static const std::string& systemFamilyList();

    CGFloat pointSize() const { return description_.pointSize; }
    bool isBold() const { return description_.bold; }
    const std::string& familyName() const { return description_.familyName; }
    // The font as the drawing back end takes it.
    const FontDescription& fontDescription() const { return description_; }

    // The same font in another size, as the platform's fontWithSize: gives it.
    std::shared_ptr<UIFont> fontWithSize(CGFloat pointSize) const;

    // Where a line of text in this font, centred in the box, may put ink: the box grown by
    // a share of the size for glyphs that reach past their advance or the line, and by the
    // overflow of a line taller than the box.
    CGRect textInkRect(CGRect box) const;

    bool operator==(const UIFont& other) const;

private:
    FontDescription description_;
};
