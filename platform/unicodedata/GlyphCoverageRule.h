#pragma once

#include <functional>
#include <string_view>

// Whether a text can be drawn by a set of fonts, given which code points the set covers.
// Every code point that needs a glyph must have one in some font of the set. A private-use
// code point is never drawable: its glyph, where a font has one, is whatever that font's
// maker put there, not a symbol anyone can rely on. Default-ignorable code points (variation
// selectors, joiners) need no glyph, as shaping shows nothing for them. Bytes that are not
// UTF-8 are not drawable; an empty text is.
class GlyphCoverageRule {
public:
    using Covers = std::function<bool(char32_t)>;

    static bool canDraw(std::string_view text, const Covers& covers);
    // The same rule for one code point; a template, so that a caller asking of a hundred
    // thousand code points wraps no function for each.
    template <typename CoversCodePoint>
    static bool canDrawCharacter(char32_t codePoint, const CoversCodePoint& covers) {
        return !isPrivateUse(codePoint) && (needsNoGlyph(codePoint) || covers(codePoint));
    }

    static bool isPrivateUse(char32_t codePoint);
    static bool needsNoGlyph(char32_t codePoint);
};
