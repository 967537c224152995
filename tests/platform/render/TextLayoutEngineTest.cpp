#include "render/TextLayoutEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/CharacterCatalogue.h"
#include "render/TextMeasurementCache.h"
#include "uikit/UIFont.h"

namespace {

// The private-use code point that opens the miscellaneous symbols has no standard glyph in
// any font we install; its key shows the missing-glyph box on purpose.
const std::string kPrivateUseKey = "\uF8FF";

}  // namespace

TEST(TextLayoutEngine, UnknownGlyphsAreCounted) {
    const auto font = UIFont::systemFontOfSize(22);
    // U+0378 and U+0379 are unassigned, so no font can draw them.
    EXPECT_EQ(TextLayoutEngine::shared().unknownGlyphCount("a\u0378", font->fontDescription()), 1);
    EXPECT_EQ(
        TextLayoutEngine::shared().unknownGlyphCount("\u0378b\u0379", font->fontDescription()), 2);
    EXPECT_EQ(TextLayoutEngine::shared().unknownGlyphCount("ab", font->fontDescription()), 0);
}

// A missing font package shows as keys without glyphs, so this fails loudly when one of the
// packages that the set-up script installs is gone.
TEST(TextLayoutEngine, InstalledFontsCoverEveryCatalogueKey) {
    const auto font = UIFont::systemFontOfSize(22);
    const auto& sections = CharacterCatalogue::fixedSections();
    ASSERT_EQ(sections.size(), 11u);
    std::size_t keys = 0;
    std::string uncovered;
    for (std::size_t section = 0; section < sections.size(); ++section) {
        for (const std::string& key : sections[section]) {
            ++keys;
            if (key != kPrivateUseKey &&
                TextLayoutEngine::shared().unknownGlyphCount(key, font->fontDescription()) != 0) {
                uncovered += " " + key + " (section " + std::to_string(section) + ")";
            }
        }
    }
    EXPECT_EQ(keys, 958u);
    EXPECT_EQ(uncovered, "") << "keys without a glyph in the system font";
}

// A key whose text is taller than the key counts as wrapped and takes a whole row, so no
// single symbol may fall to a face whose lines are taller than a phone's 40-point key.
TEST(TextLayoutEngine, EveryCatalogueKeyFitsOnOneKeyHighLine) {
    constexpr CGFloat kKeyHeight = 40;
    const CGSize phoneGrid{320, 200};
    const auto font = UIFont::systemFontOfSize(22);
    std::string tooTall;
    for (const auto& section : CharacterCatalogue::fixedSections()) {
        for (const std::string& key : section) {
            const CGSize size = TextLayoutEngine::shared().measure(
                key, font->fontDescription(), phoneGrid.width, phoneGrid.height);
            if (size.height > kKeyHeight) {
                tooTall += " " + key + " (" + std::to_string(size.height) + ")";
            }
        }
    }
    EXPECT_EQ(tooTall, "") << "keys taller than one key";
}

TEST(TextLayoutEngine, CachedSizesKeepFontsAndLimitsApart) {
    TextLayoutEngine engine;
    const std::string string = "https:// www .com";
    const CGSize regular =
        engine.measure(string, UIFont::systemFontOfSize(22)->fontDescription(), std::nullopt);
    struct Case {
        const char* name;
        std::shared_ptr<UIFont> font;
        std::optional<CGFloat> wrapWidth;
        std::optional<CGFloat> maxHeight;
    } cases[] = {
        {"larger", UIFont::systemFontOfSize(30), std::nullopt, std::nullopt},
        {"bold", UIFont::boldSystemFontOfSize(22), std::nullopt, std::nullopt},
        {"wrapped", UIFont::systemFontOfSize(22), 50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CGSize measured =
            engine.measure(string, c.font->fontDescription(), c.wrapWidth, c.maxHeight);
        EXPECT_NE(measured, regular);
        EXPECT_EQ(engine.measure(string, c.font->fontDescription(), c.wrapWidth, c.maxHeight),
                  measured);
    }
    EXPECT_EQ(engine.cachedMeasurementCount(), 4u);
    EXPECT_EQ(engine.measure(string, UIFont::systemFontOfSize(22)->fontDescription(), std::nullopt),
              regular);
    EXPECT_EQ(engine.cachedMeasurementCount(), 4u);
}

// The keyboard measures each key at every width the window takes; a text that fits on one
// line measures as it does unwrapped and is kept once, not once for each width and height.
TEST(TextLayoutEngine, KeepsOneSizeOfATextThatFitsWhateverTheLimits) {
    TextLayoutEngine engine;
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    const CGSize alone = engine.measure("\u2211", font, std::nullopt);
    for (CGFloat width = 40; width < 400; width += 7.25) {
        SCOPED_TRACE(width);
        EXPECT_EQ(engine.measure("\u2211", font, width, width / 2), alone);
    }
    EXPECT_EQ(engine.cachedMeasurementCount(), 1u);
}

TEST(TextLayoutEngine, KeepsNoMeasurementOfALongText) {
    TextLayoutEngine engine;
    const FontDescription font = UIFont::systemFontOfSize(17)->fontDescription();
    // A field's line as it grows, one keystroke after another.
    std::string line;
    CGFloat width = 0;
    for (int i = 0; i < 300; ++i) {
        line += "\u2605";
        const CGSize size = engine.measure(line, font, std::nullopt);
        EXPECT_GT(size.width, width);
        width = size.width;
    }
    // Only the texts of at most kLongestKeptText bytes are kept.
    EXPECT_EQ(engine.cachedMeasurementCount(), TextMeasurementCache::kLongestKeptText / 3);
    EXPECT_EQ(engine.measure(line, font, std::nullopt).width, width);
}

TEST(TextLayoutEngine, ClearingTheCacheMeasuresTheSame) {
    TextLayoutEngine engine;
    const auto font = UIFont::systemFontOfSize(22);
    const CGSize first = engine.measure("∑∫√", font->fontDescription(), std::nullopt);
    engine.clearCache();
    EXPECT_EQ(engine.cachedMeasurementCount(), 0u);
    EXPECT_EQ(engine.measure("∑∫√", font->fontDescription(), std::nullopt), first);
}

// Texts measured ahead on the preparing thread, together in one layout, measure what each
// measures alone, and a text that wraps is still wrapped when asked with a width.
TEST(TextLayoutEngine, TextsPreparedAheadMeasureAsTheyDoAlone) {
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    std::vector<std::string> texts = {"\u00A9",    ".com",         "\u05E9\u05DC\u05D5\u05DD",
                                      "e\u0301",   "\u2600\uFE0E", "\U0001F004",
                                      "two words", "a\nb",         "\uFDFD",
                                      ""};
    for (const CharacterCatalogue::Section& section : CharacterCatalogue::fixedSections()) {
        texts.insert(texts.end(), section.begin(), section.end());
    }
    TextLayoutEngine prepared;
    prepared.prepareInBackground(font, texts);
    TextLayoutEngine alone;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(prepared.measure(text, font, std::nullopt),
                  alone.measure(text, font, std::nullopt));
        EXPECT_EQ(prepared.measure(text, font, 30.0), alone.measure(text, font, 30.0));
    }
}

// A key of a damaged store or a long paste may hold a hundred thousand characters; only
// what its box shows is laid out, and what follows changes nothing of the size.
TEST(TextLayoutEngine, ALongTextInABoxMeasuresAsTheStartThatFillsIt) {
    const auto font = UIFont::systemFontOfSize(22)->fontDescription();
    std::string word;
    std::string words;
    for (int i = 0; i < 50'000; ++i) {
        word += "\u2605";
        words += i % 7 == 6 ? " " : "x";
    }
    for (const std::string& text : {word, words}) {
        SCOPED_TRACE(text.substr(0, 12));
        const CGSize size = TextLayoutEngine::shared().measure(text, font, 375.0, 220.0);
        EXPECT_LE(size.height, 220.0);
        EXPECT_GT(size.height, 150.0);
        EXPECT_LE(size.width, 375.0);
        const std::string start = text.substr(0, 20'000);
        const CGSize startSize = TextLayoutEngine::shared().measure(start, font, 375.0, 220.0);
        EXPECT_EQ(size.width, startSize.width);
        EXPECT_EQ(size.height, startSize.height);
    }
}
