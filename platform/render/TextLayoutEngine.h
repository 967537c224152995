#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/CGColor.h"
#include "drawing/FontDescription.h"
#include "drawing/NSTextAlignment.h"
#include "drawing/TextMeasurer.h"
#include "foundation/CGGeometry.h"
#include "render/FontAnswersFile.h"

struct _cairo;

// Lays text out with Pango over fontconfig, shaped by HarfBuzz, for measuring and drawing.
// One point is one user unit, and glyph metrics are neither hinted nor rounded, so a text
// measures the same at every drawing scale and measured sizes are fractional. It is the text
// measurer that the drawing back end installs.
class TextLayoutEngine : public TextMeasurer {
public:
    TextLayoutEngine();
    // An engine that finds its fonts only through the fontconfig configuration file given,
    // rather than the system's: for seeing what the program does with another set of fonts.
    explicit TextLayoutEngine(const std::string& fontConfigFile);
    ~TextLayoutEngine() override;
    TextLayoutEngine(const TextLayoutEngine&) = delete;
    TextLayoutEngine& operator=(const TextLayoutEngine&) = delete;

    // The engine that the platform's text classes share, with one measurement cache.
    static TextLayoutEngine& shared();

    // Starts reading the font configuration, finding the font's faces and measuring the
    // texts in the font on one line, on a thread of its own, so that a program's start goes
    // on meanwhile; the first text measured or drawn waits for it, and finds the texts'
    // measurements kept. A process that forks must not call it: the thread may hold locks
    // the child would need. Whether each text can be drawn (see canDraw) is found there too.
    // With found, the answers for the texts (each one's size on one line and whether it can be
    // drawn) are handed to it on that thread once they are known, to be kept for a later start.
    using AnswersFound = std::function<void(const std::vector<FontAnswersFile::Answer>&)>;
    void prepareInBackground(const FontDescription& font, std::vector<std::string> texts,
                             AnswersFound found = nullptr);
    // Starts as prepareInBackground does, but with the texts' answers known from an earlier
    // start: only the font configuration is read on the thread, no text is laid out, and a
    // text is measured, and its fonts opened, only when it is shown. The answers must have
    // been found for this font and this font configuration.
    void prepareFromAnswers(const FontDescription& font,
                            std::vector<FontAnswersFile::Answer> answers);

    // The logical size of the laid-out text in points. Without a wrap width the text stays on
    // one line except at its line breaks; with one it also wraps between words, or between
    // characters when a word alone is too wide. With a maximum height only the lines that fit
    // count, and always the first one. An empty text measures zero by zero.
    CGSize measure(const std::string& text, const FontDescription& font,
                   std::optional<CGFloat> wrapWidth,
                   std::optional<CGFloat> maxHeight = std::nullopt) const override;

    // Whether every code point of the text that needs a glyph has one in a font that the
    // family list falls back to, and none is private use (see GlyphCoverageRule). The
    // answers for the texts prepared at start are found beside their measurements.
    bool canDraw(const std::string& text, const FontDescription& font) const override;
    // The same rule for one character, straight from the fonts' coverage, keeping no answer.
    CharacterCoverage characterCoverage(const FontDescription& font) const override;

    // How many characters of the text no font of the family list has a glyph for.
    int unknownGlyphCount(const std::string& text, const FontDescription& font) const;

    // Draws the text into a cairo_t inside bounds as a label does: aligned horizontally by
    // alignment (justified and natural text sit at the left), centred vertically,
    // wrapped at the bounds' width unless numberOfLines is 1, limited to numberOfLines lines
    // (0 is no limit but the bounds' height) and ellipsized at the end when it does not fit.
    void draw(struct _cairo* cairo, const std::string& text, const FontDescription& font,
              CGColor color, CGRect bounds, NSTextAlignment alignment, int numberOfLines) const;

    // Forgets every cached measurement.
    void clearCache();
    std::size_t cachedMeasurementCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
