#include "render/PangoLayoutText.h"

#include <memory>
#include <string>

#include "unicodedata/TextPresentation.h"

namespace {

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const {
        pango_font_description_free(description);
    }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

FontDescriptionPtr makeFontDescription(const FontDescription& font) {
    FontDescriptionPtr description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.familyName.c_str());
    // Absolute sizes are in user units, so a font of 22 points is 22 units high whatever
    // resolution the font map assumes.
    pango_font_description_set_absolute_size(description.get(), font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(description.get(),
                                      font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return description;
}

// Texts up to this many bytes are laid out whole. Pango's cost grows faster than a text's
// length (a word longer than a line is shaped again for each line it is broken into), so a
// longer text in a box of limited height is laid out only as far as the box can show.
constexpr std::size_t kWholeTextBytes = 4096;

// The text cut after at most the given bytes, at a character boundary.
std::string_view prefixOf(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) {
        return text;
    }
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return text.substr(0, bytes);
}

}  // namespace

void PangoLayoutText::set(PangoLayout* layout, std::string_view text, const FontDescription& font) {
    const FontDescriptionPtr description = makeFontDescription(font);
    pango_layout_set_font_description(layout, description.get());
    const std::string styled = TextPresentation::textStyle(text);
    pango_layout_set_text(layout, styled.data(), static_cast<int>(styled.size()));
}

bool PangoLayoutText::runsTwoLinesPast(PangoLayout* layout, double height) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle first;
    pango_layout_iter_get_line_extents(iter, nullptr, &first);
    const int limit = first.y + pango_units_from_double(height);
    int past = first.y + first.height > limit ? 1 : 0;
    while (past < 2 && pango_layout_iter_next_line(iter)) {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        if (line.y + line.height > limit) {
            ++past;
        }
    }
    pango_layout_iter_free(iter);
    return past >= 2;
}

bool PangoLayoutText::runsTwiceAsWide(PangoLayout* layout, double width) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return pango_units_to_double(logical.width) >= 2 * width;
}

std::string_view PangoLayoutText::setVisiblePart(PangoLayout* layout, std::string_view text,
                                                 const FontDescription& font,
                                                 const FillsBox& fillsBox) {
    for (std::size_t bytes = kWholeTextBytes; bytes < text.size(); bytes *= 4) {
        const std::string_view part = prefixOf(text, bytes);
        set(layout, part, font);
        if (fillsBox(layout)) {
            return part;
        }
    }
    set(layout, text, font);
    return text;
}

PangoRectangle PangoLayoutText::linesExtents(PangoLayout* layout,
                                             std::optional<CGFloat> maxHeight) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle first;
    pango_layout_iter_get_line_extents(iter, nullptr, &first);
    int left = first.x;
    int right = first.x + first.width;
    int bottom = first.y + first.height;
    const int heightLimit = maxHeight ? first.y + pango_units_from_double(*maxHeight) : 0;
    while (pango_layout_iter_next_line(iter)) {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(iter, nullptr, &line);
        if (maxHeight && line.y + line.height > heightLimit) {
            break;
        }
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
        bottom = line.y + line.height;
    }
    pango_layout_iter_free(iter);
    return PangoRectangle{left, first.y, right - left, bottom - first.y};
}

bool PangoLayoutText::isOneParagraph(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return text.find("\xC2\x85") == std::string::npos &&
           text.find("\xE2\x80\xA8") == std::string::npos &&
           text.find("\xE2\x80\xA9") == std::string::npos;
}
