#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "drawing/FontDescription.h"
#include "foundation/CGGeometry.h"
#include "foundation/NSString.h"

// Measures text as the drawing back end lays it out, so that the toolkit's sizes match what
// the back end draws. The back end installs its measurer when the program starts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The logical size of the laid-out text in points. Without a wrap width the text stays on
    // one line except at its line breaks; with one it also wraps between words, or between
    // characters when a word alone is too wide. With a maximum height only the lines that fit
    // count, and always the first one. An empty text measures zero by zero. A limit that is
    // not positive, not a number or huge does not limit the layout.
    virtual CGSize measure(const std::string& text, const FontDescription& font,
                           std::optional<CGFloat> wrapWidth,
                           std::optional<CGFloat> maxHeight = std::nullopt) const = 0;

    // Whether the fonts that the back end draws with have a glyph for every character of
    // the text that needs one: a text that cannot be drawn would show boxes in their place.
    virtual bool canDraw(const std::string& text, const FontDescription& font) const = 0;

    // Whether the fonts have a glyph for a single character, as one question put to many
    // characters at once (every block of Unicode) whose answers are not worth keeping. The
    // answer may be asked on any thread while the measurer lives. By default, canDraw of the
    // character's text.
    using CharacterCoverage = std::function<bool(char32_t codePoint)>;
    virtual CharacterCoverage characterCoverage(const FontDescription& font) const {
        return [this, font](char32_t codePoint) {
            std::string text;
            NSString::appendCodePoint(codePoint, text);
            return canDraw(text, font);
        };
    }

    // The measurer must outlive every use. The slot is kept in this header, so that a back
    // end can install itself without linking the toolkit.
    static void install(const TextMeasurer* measurer) { installed_ = measurer; }
    // The installed measurer; throws std::logic_error when none is installed.
    static const TextMeasurer& installed() {
        if (installed_ == nullptr) {
            throw std::logic_error("No text measurer is installed: install the drawing back end");
        }
        return *installed_;
    }

private:
    static inline const TextMeasurer* installed_ = nullptr;
};
