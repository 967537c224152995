#pragma once

#include <pango/pango.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/FontDescription.h"
#include "foundation/CGGeometry.h"

// How the text layout engine puts a text on a Pango layout: in text style, and, for a long
// text in a box that shows only some of it, only as much as the box can show; and what it
// reads back of the lines laid out.
class PangoLayoutText {
public:
    // Sets the text in the font, in text style (see TextPresentation).
    static void set(PangoLayout* layout, std::string_view text, const FontDescription& font);

    // Given the layout holding a part of the text, whether that part already fills the box.
    using FillsBox = std::function<bool(PangoLayout* layout)>;
    // Sets as much of the text as the box can show: parts of growing length, and the whole
    // text when none fills the box. Answers the part set.
    static std::string_view setVisiblePart(PangoLayout* layout, std::string_view text,
                                           const FontDescription& font, const FillsBox& fillsBox);
    // Whether the laid-out text runs two lines or more past the height: the lines within it
    // then no longer depend on the text after the last line.
    static bool runsTwoLinesPast(PangoLayout* layout, double height);
    // Whether the laid-out text is at least twice as wide as the width: a single line cut
    // with an ellipsis then shows none of what follows.
    static bool runsTwiceAsWide(PangoLayout* layout, double width);

    // The union of the logical rectangles of the lines that fit in maxHeight (the first
    // line always counts), in Pango units.
    static PangoRectangle linesExtents(PangoLayout* layout, std::optional<CGFloat> maxHeight);
    // Whether Pango lays the text out as one paragraph: no control characters (line and
    // paragraph breaks among them) and neither the next-line nor the line or paragraph
    // separator.
    static bool isOneParagraph(const std::string& text);
};
