#include "render/TextLayoutEngine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/FontSetCoverage.h"
#include "render/PangoLayoutText.h"
#include "render/TextMeasurementCache.h"
#include "unicodedata/GlyphCoverageRule.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHBOARD_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GLYPHBOARD_ADDRESS_SANITIZER)
// Pango has fontconfig load its default configuration once, on a thread of its own, and
// keeps it for the life of the process; fontconfig never frees it, and the leak checker
// reports parts of it at exit. Every program that measures or draws text links this file,
// so the leak is set aside here, quietly, rather than in each program's settings. A process
// has one list, so it also names the desktop's message bus library, which the window's
// video system opens on X11 and which keeps its memory for the process's life on purpose.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

namespace {

// Limits at or beyond this many points, like the platform's "as large as a float can be",
// mean no limit; Pango's integer units could not hold them anyway.
constexpr CGFloat kUnlimited = 1.0e6;

// A limit that is absent, not positive, not a number or huge does not limit the layout.
std::optional<CGFloat> effectiveLimit(std::optional<CGFloat> limit) {
    if (!limit || !(*limit > 0) || *limit >= kUnlimited) {
        return std::nullopt;
    }
    return limit;
}

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Unhinted metrics and unrounded glyph positions keep measured widths fractional and the
// same at every scale, so a key measured once fits its text when drawn at 1x, 2x or 3x.
// A fixed language keeps font fallback from following the locale of whoever runs us.
void configureContext(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en"));
}

// A font map that finds its fonts through the configuration, or through fontconfig's
// current one when none is given.
PangoFontMap* makeFontMap(FcConfig* config) {
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    if (config != nullptr && PANGO_IS_FC_FONT_MAP(fontMap)) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    }
    return fontMap;
}

PangoAlignment pangoAlignment(NSTextAlignment alignment) {
    switch (alignment) {
        case NSTextAlignmentCenter:
            return PANGO_ALIGN_CENTER;
        case NSTextAlignmentRight:
            return PANGO_ALIGN_RIGHT;
        default:
            return PANGO_ALIGN_LEFT;
    }
}

// Signals are the program's to handle, on its own threads.
void blockSignals() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace

// Pango's font map, its contexts and the layout that measures.
struct PangoObjects {
    GObjectPtr<PangoFontMap> fontMap;
    GObjectPtr<PangoContext> measuringContext;
    GObjectPtr<PangoLayout> measuringLayout;
    GObjectPtr<PangoContext> drawingContext;

    explicit PangoObjects(FcConfig* config)
        : fontMap(makeFontMap(config)),
          measuringContext(pango_font_map_create_context(fontMap.get())),
          drawingContext(pango_font_map_create_context(fontMap.get())) {
        configureContext(measuringContext.get());
        configureContext(drawingContext.get());
        measuringLayout.reset(pango_layout_new(measuringContext.get()));
    }

    // The measuring layout, holding the text in the font, unwrapped or wrapped at wrapWidth.
    // With a maximum height a long text is held only as far as the height shows it.
    PangoLayout* measuringLayoutFor(const std::string& text, const FontDescription& font,
                                    std::optional<CGFloat> wrapWidth,
                                    std::optional<CGFloat> maxHeight = std::nullopt) {
        PangoLayout* layout = measuringLayout.get();
        pango_layout_set_width(layout, wrapWidth ? pango_units_from_double(*wrapWidth) : -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (maxHeight) {
            PangoLayoutText::setVisiblePart(
                layout, text, font, [height = *maxHeight](PangoLayout* part) {
                    return PangoLayoutText::runsTwoLinesPast(part, height);
                });
        } else {
            PangoLayoutText::set(layout, text, font);
        }
        return layout;
    }
};

namespace {

// The one-line size of each text. Texts of one paragraph are laid out together, a paragraph
// each, in one layout: a paragraph's line measures what the text measures alone, and one
// layout costs a fraction of a layout per text.
std::vector<std::pair<std::string, CGSize>> measureEachOnOneLine(
    PangoObjects& objects, const std::vector<std::string>& texts, const FontDescription& font) {
    std::vector<std::pair<std::string, CGSize>> sizes;
    std::string paragraphs;
    std::vector<const std::string*> together;
    for (const std::string& text : texts) {
        if (text.empty()) {
            continue;
        }
        if (!PangoLayoutText::isOneParagraph(text)) {
            const PangoRectangle extents = PangoLayoutText::linesExtents(
                objects.measuringLayoutFor(text, font, std::nullopt), std::nullopt);
            sizes.emplace_back(text, CGSize{pango_units_to_double(extents.width),
                                            pango_units_to_double(extents.height)});
            continue;
        }
        paragraphs += text;
        paragraphs += '\n';
        together.push_back(&text);
    }
    PangoLayoutIter* iter =
        pango_layout_get_iter(objects.measuringLayoutFor(paragraphs, font, std::nullopt));
    std::vector<CGSize> lines;
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        lines.push_back({pango_units_to_double(line.width), pango_units_to_double(line.height)});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // The text after the last line break makes one more, empty, line. Any other count means
    // the paragraphs were not split as expected; the texts are then left to be measured
    // alone when asked.
    if (lines.size() == together.size() + 1) {
        for (std::size_t i = 0; i < together.size(); ++i) {
            sizes.emplace_back(*together[i], lines[i]);
        }
    }
    return sizes;
}

}  // namespace

struct TextLayoutEngine::Impl {
    // Pango's objects are not safe to share between threads, nor is the cache.
    mutable std::mutex mutex;
    TextMeasurementCache cache;
    // The engine's own font configuration, or none for fontconfig's current one.
    FcConfig* config = nullptr;

    // Whether the text can be drawn in the font's family list, from what was found before.
    bool canDraw(const std::string& text, const FontDescription& font) {
        finishPreparing();
        Drawability& drawability = drawabilityOf(font.familyName);
        const auto known = drawability.answers.find(text);
        if (known != drawability.answers.end()) {
            return known->second;
        }
        const bool answer = drawability.answer(text);
        drawability.answers.emplace(text, answer);
        return answer;
    }

    // The family list's coverage itself, shared with the caller, which may outlive the lock.
    std::shared_ptr<const FontSetCoverage> coverageOf(const FontDescription& font) {
        finishPreparing();
        return drawabilityOf(font.familyName).fontCoverage();
    }

    // Made at the first text laid out, not when the engine is made: a new font map starts
    // a thread of its own to read the font configuration, and a process that forks (a test
    // of the store's locking, say) must not have it before it needs text.
    PangoObjects& pango() {
        finishPreparing();
        if (!pango_) {
            pango_ = std::make_unique<PangoObjects>(config);
        }
        return *pango_;
    }

    // Waits for a preparation that runs, takes its objects and keeps its measurements.
    void finishPreparing() {
        if (pango_ || !preparing_.joinable()) {
            return;
        }
        preparing_.join();
        pango_ = std::move(prepared_);
        for (const auto& [text, size] : preparedSizes_) {
            cache.insert(text, preparedFont_, std::nullopt, std::nullopt, size);
        }
        preparedSizes_.clear();
        if (preparedDrawability_) {
            drawabilities_.emplace(preparedFont_.familyName, std::move(*preparedDrawability_));
            preparedDrawability_.reset();
        }
    }

    // Makes Pango's objects on a thread of its own and measures the texts in the font on one
    // line, so that the font configuration is read, the font's faces and fallbacks are found
    // and the measurements are ready while the caller goes on; whether each text can be drawn
    // is found there too. The first text laid out or checked waits for them. Nothing happens
    // once text was laid out or while a preparation runs.
    void prepareInBackground(const FontDescription& font, std::vector<std::string> texts,
                             AnswersFound found) {
        if (pango_ || preparing_.joinable()) {
            return;
        }
        preparedFont_ = font;
        preparing_ = std::thread([this, font, texts = std::move(texts), found = std::move(found)] {
            blockSignals();
            auto objects = std::make_unique<PangoObjects>(config);
            preparedSizes_ = measureEachOnOneLine(*objects, texts, font);
            // After the measuring, which waited for Pango to read the font configuration:
            // asked earlier, fontconfig could read it a second time beside Pango.
            Drawability drawability(font.familyName, config);
            for (const std::string& text : texts) {
                drawability.answers.emplace(text, drawability.answer(text));
            }
            if (found) {
                std::vector<FontAnswersFile::Answer> answers;
                answers.reserve(preparedSizes_.size());
                for (const auto& [text, size] : preparedSizes_) {
                    answers.push_back({text, size.width, size.height, drawability.answers[text]});
                }
                found(answers);
            }
            preparedDrawability_.emplace(std::move(drawability));
            prepared_ = std::move(objects);
        });
    }

    // Makes Pango's objects on a thread of its own and loads the font's first face, so that
    // the font configuration is read while the caller goes on, and takes the texts' sizes and
    // whether each can be drawn from the answers. The first text laid out or checked waits.
    void prepareFromAnswers(const FontDescription& font,
                            std::vector<FontAnswersFile::Answer> answers) {
        if (pango_ || preparing_.joinable()) {
            return;
        }
        preparedFont_ = font;
        preparing_ = std::thread([this, font, answers = std::move(answers)] {
            blockSignals();
            auto objects = std::make_unique<PangoObjects>(config);
            // A plain letter opens the font every key is set in, and no fallback font.
            PangoLayoutText::linesExtents(objects->measuringLayoutFor("M", font, std::nullopt),
                                          std::nullopt);
            Drawability drawability(font.familyName, config);
            preparedSizes_.reserve(answers.size());
            for (const FontAnswersFile::Answer& answer : answers) {
                preparedSizes_.emplace_back(answer.text, CGSize{answer.width, answer.height});
                drawability.answers.emplace(answer.text, answer.drawable);
            }
            preparedDrawability_.emplace(std::move(drawability));
            prepared_ = std::move(objects);
        });
    }

    // Measures through a layout, and keeps what it measured.
    CGSize measureAndKeep(const std::string& text, const FontDescription& font,
                          std::optional<CGFloat> wrapWidth, std::optional<CGFloat> maxHeight) {
        PangoLayout* layout = pango().measuringLayoutFor(text, font, wrapWidth, maxHeight);
        const PangoRectangle extents = PangoLayoutText::linesExtents(layout, maxHeight);
        const CGSize size{pango_units_to_double(extents.width),
                          pango_units_to_double(extents.height)};
        cache.insert(text, font, wrapWidth, maxHeight, size);
        return size;
    }

    ~Impl() {
        if (preparing_.joinable()) {
            preparing_.join();
        }
        // Pango's objects hold the configuration's fonts, so they go first.
        pango_.reset();
        drawabilities_.clear();
        if (config != nullptr) {
            FcConfigDestroy(config);
        }
    }

private:
    // What a family list can draw, and the answers given for texts so far.
    // The coverage is found at the first text without an answer: sorting every font of the
    // configuration for the list is worth sparing when the answers were kept.
    struct Drawability {
        std::string familyList;
        FcConfig* config = nullptr;
        std::shared_ptr<const FontSetCoverage> coverage;
        std::unordered_map<std::string, bool> answers;

        Drawability(std::string familyList, FcConfig* config)
            : familyList(std::move(familyList)), config(config) {}
        const std::shared_ptr<const FontSetCoverage>& fontCoverage() {
            if (!coverage) {
                coverage = std::make_shared<FontSetCoverage>(familyList, config);
            }
            return coverage;
        }
        bool answer(const std::string& text) {
            const FontSetCoverage& fonts = *fontCoverage();
            return GlyphCoverageRule::canDraw(
                text, [&fonts](char32_t codePoint) { return fonts.covers(codePoint); });
        }
    };

    Drawability& drawabilityOf(const std::string& familyList) {
        auto found = drawabilities_.find(familyList);
        if (found == drawabilities_.end()) {
            found = drawabilities_.emplace(familyList, Drawability(familyList, config)).first;
        }
        return found->second;
    }

    std::map<std::string, Drawability> drawabilities_;
    std::unique_ptr<PangoObjects> pango_;
    // Written by the preparing thread only, and read only after it was joined.
    std::unique_ptr<PangoObjects> prepared_;
    std::vector<std::pair<std::string, CGSize>> preparedSizes_;
    std::optional<Drawability> preparedDrawability_;
    FontDescription preparedFont_;
    std::thread preparing_;
};

TextLayoutEngine::TextLayoutEngine() : impl_(std::make_unique<Impl>()) {}

TextLayoutEngine::TextLayoutEngine(const std::string& fontConfigFile)
    : impl_(std::make_unique<Impl>()) {
    // A configuration that cannot be read leaves the engine with no fonts at all, which a
    // caller sees at once as text that cannot be drawn.
    impl_->config = FcConfigCreate();
    FcConfigParseAndLoad(impl_->config, reinterpret_cast<const FcChar8*>(fontConfigFile.c_str()),
                         FcTrue);
    FcConfigBuildFonts(impl_->config);
}

TextLayoutEngine::~TextLayoutEngine() = default;

void TextLayoutEngine::prepareInBackground(const FontDescription& font,
                                           std::vector<std::string> texts, AnswersFound found) {
    const std::lock_guard lock(impl_->mutex);
    impl_->prepareInBackground(font, std::move(texts), std::move(found));
}

void TextLayoutEngine::prepareFromAnswers(const FontDescription& font,
                                          std::vector<FontAnswersFile::Answer> answers) {
    const std::lock_guard lock(impl_->mutex);
    impl_->prepareFromAnswers(font, std::move(answers));
}

TextLayoutEngine& TextLayoutEngine::shared() {
    static TextLayoutEngine engine;
    return engine;
}

CGSize TextLayoutEngine::measure(const std::string& text, const FontDescription& font,
                                 std::optional<CGFloat> wrapWidth,
                                 std::optional<CGFloat> maxHeight) const {
    if (text.empty()) {
        return CGSizeZero;
    }
    wrapWidth = effectiveLimit(wrapWidth);
    maxHeight = effectiveLimit(maxHeight);
    const std::lock_guard lock(impl_->mutex);
    impl_->finishPreparing();
    // A text of one paragraph whose one-line size fits the wrap width is not wrapped, and its
    // first line always counts, so it measures as it does unwrapped. Only that one size is
    // kept, not a copy for each wrap width and height: the keyboard measures every key at
    // each width the window takes, and a copy for each would fill the cache with the same
    // sizes again and again.
    if (wrapWidth && PangoLayoutText::isOneParagraph(text) &&
        text.size() <= TextMeasurementCache::kLongestKeptText) {
        std::optional<CGSize> line = impl_->cache.find(text, font, std::nullopt, std::nullopt);
        if (!line) {
            line = impl_->measureAndKeep(text, font, std::nullopt, std::nullopt);
        }
        if (pango_units_from_double(line->width) <= pango_units_from_double(*wrapWidth)) {
            return *line;
        }
    }
    if (const auto cached = impl_->cache.find(text, font, wrapWidth, maxHeight)) {
        return *cached;
    }
    return impl_->measureAndKeep(text, font, wrapWidth, maxHeight);
}

bool TextLayoutEngine::canDraw(const std::string& text, const FontDescription& font) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->canDraw(text, font);
}

TextMeasurer::CharacterCoverage TextLayoutEngine::characterCoverage(
    const FontDescription& font) const {
    std::shared_ptr<const FontSetCoverage> coverage;
    {
        const std::lock_guard lock(impl_->mutex);
        coverage = impl_->coverageOf(font);
    }
    return [coverage](char32_t codePoint) {
        return GlyphCoverageRule::canDrawCharacter(
            codePoint, [&coverage](char32_t c) { return coverage->covers(c); });
    };
}

int TextLayoutEngine::unknownGlyphCount(const std::string& text,
                                        const FontDescription& font) const {
    const std::lock_guard lock(impl_->mutex);
    return pango_layout_get_unknown_glyphs_count(
        impl_->pango().measuringLayoutFor(text, font, std::nullopt));
}

void TextLayoutEngine::draw(struct _cairo* cairo, const std::string& text,
                            const FontDescription& font, CGColor color, CGRect bounds,
                            NSTextAlignment alignment, int numberOfLines) const {
    bounds = CGRectStandardize(bounds);
    if (cairo == nullptr || text.empty() || !(bounds.size.width > 0)) {
        return;
    }
    const std::lock_guard lock(impl_->mutex);
    PangoContext* context = impl_->pango().drawingContext.get();
    // The context follows the cairo context's transformation; our own font options override
    // the surface's, so the glyphs sit where measuring put them.
    pango_cairo_update_context(cairo, context);
    GObjectPtr<PangoLayout> layout(pango_layout_new(context));
    const double width = std::min(bounds.size.width, kUnlimited);
    // A long text is drawn only as far as the bounds show it: a part that already runs past
    // them, wrapped (or on one line) as the drawing wraps it, without the ellipsis.
    std::string_view shown = text;
    if (numberOfLines == 1) {
        GObjectPtr<PangoLayout> probe(pango_layout_new(context));
        shown = PangoLayoutText::setVisiblePart(
            probe.get(), text, font,
            [width](PangoLayout* part) { return PangoLayoutText::runsTwiceAsWide(part, width); });
    } else if (numberOfLines == 0 && bounds.size.height < kUnlimited) {
        GObjectPtr<PangoLayout> probe(pango_layout_new(context));
        pango_layout_set_width(probe.get(), pango_units_from_double(width));
        pango_layout_set_wrap(probe.get(), PANGO_WRAP_WORD_CHAR);
        shown =
            PangoLayoutText::setVisiblePart(probe.get(), text, font, [&bounds](PangoLayout* part) {
                return PangoLayoutText::runsTwoLinesPast(part, bounds.size.height);
            });
    }
    PangoLayoutText::set(layout.get(), shown, font);
    pango_layout_set_width(layout.get(), pango_units_from_double(width));
    pango_layout_set_alignment(layout.get(), pangoAlignment(alignment));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    if (numberOfLines == 1) {
        // A height of zero keeps the whole text, line breaks included, on one line.
        pango_layout_set_height(layout.get(), 0);
    } else if (numberOfLines > 1) {
        // Pango allows this many lines to each paragraph, so a text with line breaks can
        // show more in all.
        pango_layout_set_height(layout.get(), -numberOfLines);
    } else if (bounds.size.height < kUnlimited) {
        pango_layout_set_height(layout.get(),
                                pango_units_from_double(std::max(bounds.size.height, 0.0)));
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double textHeight = pango_units_to_double(logical.height);
    const double top =
        bounds.origin.y + (bounds.size.height - textHeight) / 2 - pango_units_to_double(logical.y);
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cairo, bounds.origin.x, top);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_restore(cairo);
}

void TextLayoutEngine::clearCache() {
    const std::lock_guard lock(impl_->mutex);
    impl_->cache.clear();
}

std::size_t TextLayoutEngine::cachedMeasurementCount() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->cache.size();
}
