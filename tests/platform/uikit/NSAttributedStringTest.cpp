/*
 * Tests text measurement: size gives the text's size broken only at newlines, while
 * boundingRectWithSizeOptionsContext with the line fragment origin option also wraps at the box
 * width. The box height limits the lines counted to those that fit, with at least one kept, and
 * zero, negative or huge boxes set no limit. Heights are compared with lineHeight within
 * kTolerance so the real fonts' metrics may vary.
 */
#include "uikit/NSAttributedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Point size used when a test gives none.
constexpr CGFloat kKeyFontSize = 22;
// Every size the tests measure is far above this: the room left for the real fonts' metrics.
constexpr CGFloat kTolerance = 0.5;

NSAttributedString text(const std::string& string, CGFloat pointSize = kKeyFontSize,
                        bool bold = false) {
    // Sets the whole string in the system font, or its bold form.
    return NSAttributedString(string, {bold ? UIFont::boldSystemFontOfSize(pointSize)
                                            : UIFont::systemFontOfSize(pointSize)});
}

CGRect bounded(const std::string& string, CGSize box) {
    return text(string).boundingRectWithSizeOptionsContext(
        box, NSStringDrawingUsesLineFragmentOrigin, nullptr);
}

CGFloat lineHeight() {
    // Height of one line at the default size, used to turn measured heights into line counts.
    return text("Ag").size().height;
}

}  // namespace

TEST(NSAttributedString, SingleLineWidthGrowsWithTheText) {
    struct Case {
        const char* shorter;
        const char* longer;
    } cases[] = {
        {"a", "ab"},         {"→", "→→"},
        {"www", ".com.net"}, {"http://", "https://"},
        {"①", "①②③"},        {"\u2600\uFE0E", "\u2600\uFE0E\u2601\uFE0E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shorter) + " < " + c.longer);
        const CGSize shorter = text(c.shorter).size();
        const CGSize longer = text(c.longer).size();
        EXPECT_GT(shorter.width, 0);
        // More than one point wider, so rounding alone cannot pass the check.
        EXPECT_GT(longer.width, shorter.width + 1);
        EXPECT_NEAR(longer.height, shorter.height, kTolerance);
        EXPECT_NEAR(shorter.height, lineHeight(), kTolerance);
    }
}

TEST(NSAttributedString, EmptyTextHasNoSize) {
    EXPECT_EQ(text("").size(), CGSizeZero);
    EXPECT_EQ(bounded("", {100, 100}), CGRectZero);
}

TEST(NSAttributedString, LineBreaksAndNarrowBoxesWrapIntoTallerText) {
    struct Case {
        const char* text;
        CGFloat boxWidth;
        int atLeastLines;
    } cases[] = {
        {"ab\ncd", 300, 2},
        {"a\nb\nc", 300, 3},
        // Wider than the box: breaks between the words.
        {"http:// https:// www .com .net .org", 90, 2},
        // One word wider than the box: breaks between its characters.
        {"abcdefghijklmnopqrstuvwxyz", 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CGRect rect = bounded(c.text, {c.boxWidth, 1000});
        EXPECT_EQ(rect.origin, CGPointZero);
        // Each line adds one lineHeight, so three lines need at least three heights less the
        // tolerance.
        EXPECT_GE(rect.size.height, c.atLeastLines * lineHeight() - kTolerance);
        EXPECT_LE(rect.size.width, c.boxWidth);
        EXPECT_GT(rect.size.width, 0);
    }
}

TEST(NSAttributedString, LineBreaksBreakTheSingleLineSizeToo) {
    const CGSize oneLine = text("ab").size();
    const CGSize twoLines = text("ab\nab").size();
    EXPECT_NEAR(twoLines.width, oneLine.width, kTolerance);
    EXPECT_GE(twoLines.height, 2 * lineHeight() - kTolerance);
}

TEST(NSAttributedString, TextThatFitsTheBoxMeasuresAsOneLine) {
    for (const char* string : {"a", ".com", "https://", "⎪"}) {
        SCOPED_TRACE(string);
        const CGRect rect = bounded(string, {320, 200});
        EXPECT_EQ(rect.size, text(string).size());
    }
}

TEST(NSAttributedString, OnlyTheLinesThatFitTheBoxHeightCount) {
    const CGFloat line = lineHeight();
    // A box two and a half lines high holds two whole lines, so the third is dropped.
    EXPECT_NEAR(bounded("a\nb\nc", {300, 2.5 * line}).size.height, 2 * line, kTolerance);
    // The first line counts even when the box is lower than one line.
    EXPECT_NEAR(bounded("a\nb\nc", {300, line / 2}).size.height, line, kTolerance);
}

TEST(NSAttributedString, ZeroOrHugeBoxSizesSetNoLimit) {
    const std::string string = "http:// https:// www .com .net .org\nab";
    const CGSize unbounded = text(string).size();
    // 3.4e38 is near the largest float, and negative sizes are treated like zero.
    for (const CGSize box : {CGSize{0, 0}, CGSize{3.4e38, 3.4e38}, CGSize{-5, -5}}) {
        SCOPED_TRACE(box.width);
        EXPECT_EQ(bounded(string, box).size, unbounded);
    }
}

TEST(NSAttributedString, WithoutLineFragmentOriginTheTextStaysOnOneLine) {
    const std::string string = "http:// https:// www .com .net .org";
    // Options 0 lacks the line fragment origin flag, so the 60 point width does not wrap the text.
    const CGRect rect = text(string).boundingRectWithSizeOptionsContext({60, 1000}, 0, nullptr);
    EXPECT_EQ(rect.size, text(string).size());
}

TEST(NSAttributedString, BoldTextIsAtLeastAsWide) {
    for (const char* string : {"Favourites", "abc", "Hello world", "ABC123"}) {
        SCOPED_TRACE(string);
        EXPECT_GE(text(string, kKeyFontSize, true).size().width,
                  text(string, kKeyFontSize, false).size().width);
    }
}

TEST(NSAttributedString, SizesScaleWithThePointSize) {
    for (const char* string : {"abc", "→⇒", "∑∫√", ".com", "①②"}) {
        SCOPED_TRACE(string);
        const CGSize small = text(string, 22).size();
        const CGSize large = text(string, 44).size();
        // Doubling the point size should double width within 2 percent and height within 5
        // percent.
        EXPECT_NEAR(large.width / small.width, 2.0, 0.02);
        EXPECT_NEAR(large.height / small.height, 2.0, 0.05);
    }
}

TEST(NSAttributedString, TextWithoutAFontIsSetInTheDefaultSystemFont) {
    const NSAttributedString plain("abc");
    // With no font given, the text uses the system font at kDefaultFontSize.
    EXPECT_EQ(plain.font(), *UIFont::systemFontOfSize(NSAttributedString::kDefaultFontSize));
    EXPECT_EQ(plain.size(), text("abc", NSAttributedString::kDefaultFontSize).size());
}
