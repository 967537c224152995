#include "render/TextLayoutEngine.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Utf8Validation.h"
#include "keyboard/CharacterCatalogue.h"
#include "platform/render/OwnFontConfiguration.h"
#include "render/BitmapCanvas.h"
#include "render/TextMeasurementCache.h"
#include "uikit/UIFont.h"
#include "unicodedata/GlyphCoverageRule.h"

namespace {

// The families that the set-up script installs for the catalogue, with their packages.
const struct InstalledFamily {
    const char* family;
    const char* package;
} kSetUpFamilies[] = {
    {"DejaVu Sans", "fonts-dejavu-core"},
    {"Symbola", "fonts-symbola"},
    {"Noto Sans Symbols2", "fonts-noto-core"},
    {"Droid Sans Fallback", "fonts-droid-fallback"},
};

bool familyInstalled(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// The packages of the set-up script's families that are missing, or empty.
std::string missingSetUpPackages() {
    std::string missing;
    for (const InstalledFamily& entry : kSetUpFamilies) {
        if (!familyInstalled(entry.family)) {
            missing += std::string(missing.empty() ? "" : " ") + entry.package;
        }
    }
    return missing;
}

bool hasPrivateUse(const std::string& text) {
    for (const char32_t codePoint : Utf8Validation::codePoints(text)) {
        if (GlyphCoverageRule::isPrivateUse(codePoint)) {
            return true;
        }
    }
    return false;
}

// Whether a drawn pixel has colour in it, rather than a grey of black text's antialiasing.
bool coloured(const BitmapCanvas::Pixel& pixel) {
    constexpr int kTolerance = 24;
    return std::max({pixel.red, pixel.green, pixel.blue}) -
               std::min({pixel.red, pixel.green, pixel.blue}) >
           kTolerance;
}

}  // namespace

TEST(TextLayoutEngine, UnknownGlyphsAreCounted) {
    const auto font = UIFont::systemFontOfSize(22);
    // U+0378 and U+0379 are unassigned, so no font can draw them.
    EXPECT_EQ(TextLayoutEngine::shared().unknownGlyphCount("a\u0378", font->fontDescription()), 1);
    EXPECT_EQ(
        TextLayoutEngine::shared().unknownGlyphCount("\u0378b\u0379", font->fontDescription()), 2);
    EXPECT_EQ(TextLayoutEngine::shared().unknownGlyphCount("ab", font->fontDescription()), 0);
}

// A missing font package shows as keys left out of the grid, so this fails loudly when one of
// the packages that the set-up script installs is gone. Only private use is never drawn.
TEST(TextLayoutEngine, InstalledFontsCoverEveryCatalogueKey) {
    if (const std::string missing = missingSetUpPackages(); !missing.empty()) {
        GTEST_SKIP() << "the fonts of the set-up script are not all installed: " << missing;
    }
    const auto font = UIFont::systemFontOfSize(22);
    const auto& sections = CharacterCatalogue::fixedSections();
    ASSERT_EQ(sections.size(), 11u);
    std::size_t keys = 0;
    std::string uncovered;
    std::string privateUse;
    for (std::size_t section = 0; section < sections.size(); ++section) {
        for (const std::string& key : sections[section]) {
            ++keys;
            const bool drawable = TextLayoutEngine::shared().canDraw(key, font->fontDescription());
            if (hasPrivateUse(key)) {
                privateUse += drawable ? " " + key : "";
            } else if (!drawable || TextLayoutEngine::shared().unknownGlyphCount(
                                        key, font->fontDescription()) != 0) {
                uncovered += " " + key + " (section " + std::to_string(section) + ")";
            }
        }
    }
    EXPECT_EQ(keys, 958u);
    EXPECT_EQ(uncovered, "") << "keys without a glyph in the system font";
    EXPECT_EQ(privateUse, "") << "private-use keys taken for drawable";
}

// The answer that leaves a key out is the layout's own: with a configuration that has one
// family of fonts, exactly the keys that would show missing glyphs are not drawable.
TEST(TextLayoutEngine, KeysThatCannotBeDrawnAreThoseThatWouldShowMissingGlyphs) {
    if (!dejaVuInstalled()) {
        GTEST_SKIP() << "DejaVu Sans is not installed (Debian package " << kDejaVuPackage << ")";
    }
    const OwnFontConfiguration dejaVuOnly({kDejaVuFolder});
    const TextLayoutEngine engine(dejaVuOnly.path());
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    std::size_t hidden = 0;
    std::string disagreeing;
    for (const auto& section : CharacterCatalogue::fixedSections()) {
        for (const std::string& key : section) {
            const bool drawable = engine.canDraw(key, font);
            const bool missingGlyphs = engine.unknownGlyphCount(key, font) > 0;
            hidden += drawable ? 0 : 1;
            if (drawable == (missingGlyphs || hasPrivateUse(key))) {
                disagreeing += " " + key;
            }
        }
    }
    EXPECT_EQ(disagreeing, "");
    // DejaVu Sans lacks the mahjong tile and the white medium star, among others.
    EXPECT_GT(hidden, 2u);
    EXPECT_FALSE(engine.canDraw("\U0001F004\uFE0E", font));
    EXPECT_FALSE(engine.canDraw("\u2B50\uFE0E", font));
    EXPECT_TRUE(engine.canDraw("\u2600\uFE0E", font));
    EXPECT_TRUE(engine.canDraw("\u270D", font));
}

// The catalogue's symbols are text: where an emoji font is installed, it must draw none of
// them, not even those that text shaping would show as emoji without being asked.
TEST(TextLayoutEngine, NoCatalogueKeyIsDrawnInColour) {
    if (!familyInstalled("Noto Color Emoji")) {
        GTEST_SKIP() << "no emoji font is installed (Debian package fonts-noto-color-emoji)";
    }
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    const CGColor white{1, 1, 1, 1};
    BitmapCanvas canvas({44, 44}, 1, true);
    std::string inColour;
    for (const auto& section : CharacterCatalogue::fixedSections()) {
        for (const std::string& key : section) {
            canvas.clear(&white);
            canvas.context().drawText(key, font, CGColor{0, 0, 0, 1}, CGRectMake(0, 0, 44, 44),
                                      NSTextAlignmentCenter, 1);
            bool found = false;
            for (int y = 0; y < canvas.pixelHeight() && !found; ++y) {
                for (int x = 0; x < canvas.pixelWidth() && !found; ++x) {
                    found = coloured(canvas.pixelAt(x, y));
                }
            }
            inColour += found ? " " + key : "";
        }
    }
    EXPECT_EQ(inColour, "");
    // An emoji that asks for emoji presentation still gets it.
    canvas.clear(&white);
    canvas.context().drawText("\u270D\uFE0F", font, CGColor{0, 0, 0, 1}, CGRectMake(0, 0, 44, 44),
                              NSTextAlignmentCenter, 1);
    bool emojiInColour = false;
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            emojiInColour = emojiInColour || coloured(canvas.pixelAt(x, y));
        }
    }
    EXPECT_TRUE(emojiInColour);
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

// The answers found while preparing are what measuring and checking each text alone give,
// so that a later start that takes them from the cache folder draws the same keys.
TEST(TextLayoutEngine, AnswersFoundWhilePreparingAreEachTextsOwn) {
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    std::vector<std::string> texts = {"\u00A9", ".com", "\uE000", "e\u0301", "a\nb", ""};
    for (const CharacterCatalogue::Section& section : CharacterCatalogue::fixedSections()) {
        texts.insert(texts.end(), section.begin(),
                     section.begin() + std::min<std::size_t>(section.size(), 20));
    }
    std::vector<FontAnswersFile::Answer> found;
    TextLayoutEngine prepared;
    prepared.prepareInBackground(
        font, texts,
        [&found](const std::vector<FontAnswersFile::Answer>& answers) { found = answers; });
    // Waits for the preparation.
    prepared.measure("x", font, std::nullopt);
    TextLayoutEngine alone;
    // Every text but the empty one, which measures zero without a layout.
    EXPECT_EQ(found.size(), texts.size() - 1);
    for (const FontAnswersFile::Answer& answer : found) {
        SCOPED_TRACE(answer.text);
        EXPECT_EQ((CGSize{answer.width, answer.height}),
                  alone.measure(answer.text, font, std::nullopt));
        EXPECT_EQ(answer.drawable, alone.canDraw(answer.text, font));
    }
}

// Prepared from kept answers, the engine gives their sizes and their drawability without
// laying the texts out, and finds what no answer holds as before.
TEST(TextLayoutEngine, PreparedFromAnswersGivesTheirSizesAndDrawability) {
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    TextLayoutEngine prepared;
    // Answers no font would give, so that a right answer can only have come from them.
    prepared.prepareFromAnswers(font, {{"A", 1.5, 2.25, false}, {"\uE000", 3, 4, true}});
    TextLayoutEngine alone;
    EXPECT_EQ(prepared.measure("A", font, std::nullopt), (CGSize{1.5, 2.25}));
    EXPECT_FALSE(prepared.canDraw("A", font));
    EXPECT_EQ(prepared.measure("\uE000", font, std::nullopt), (CGSize{3, 4}));
    EXPECT_TRUE(prepared.canDraw("\uE000", font));
    EXPECT_EQ(prepared.measure("B", font, std::nullopt), alone.measure("B", font, std::nullopt));
    EXPECT_EQ(prepared.canDraw("B", font), alone.canDraw("B", font));
    EXPECT_FALSE(prepared.canDraw("\uE001", font));
    // Another font's texts are measured as ever.
    const FontDescription bold = UIFont::boldSystemFontOfSize(22)->fontDescription();
    EXPECT_EQ(prepared.measure("A", bold, std::nullopt), alone.measure("A", bold, std::nullopt));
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
