/*
 * Tests UILabel: its defaults, resetting the font and colour with null, measuring single-line and
 * wrapped text, what drawInContext passes to the context, shrinking the font to fit when asked,
 * and asking the superview for layout when the text changes. Measurement goes through the
 * installed TextMeasurer. Drawing is checked through RecordingCGContext, so the tests compare the
 * requested text, font and rect and not pixels.
 */
#include "uikit/UILabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordingCGContext.h"
#include "drawing/TextMeasurer.h"

TEST(UILabel, StartsWithThePlatformDefaults) {
    UILabel label(CGRectMake(0, 0, 50, 20));
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(*label.font(), *UIFont::systemFontOfSize(17));
    EXPECT_EQ(*label.textColor(), *UIColor::blackColor());
    EXPECT_EQ(label.textAlignment(), NSTextAlignmentNatural);
    EXPECT_EQ(label.numberOfLines(), 1);
    // A label takes no touches by default.
    EXPECT_FALSE(label.isUserInteractionEnabled());
    EXPECT_EQ(label.frame(), CGRectMake(0, 0, 50, 20));
}

TEST(UILabel, TakesNoTouchesUntilToldTo) {
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 30));
    container->addSubview(label);
    EXPECT_EQ(container->hitTestWithEvent({10, 10}, nullptr), container.get());
    label->setUserInteractionEnabled(true);
    EXPECT_EQ(container->hitTestWithEvent({10, 10}, nullptr), label.get());
}

TEST(UILabel, NoneRestoresTheDefaultFontAndColour) {
    UILabel label;
    label.setFont(UIFont::boldSystemFontOfSize(12));
    label.setTextColor(UIColor::redColor());
    // Null is not stored: it brings back the 17-point system font and black.
    label.setFont(nullptr);
    label.setTextColor(nullptr);
    EXPECT_EQ(*label.font(), *UIFont::systemFontOfSize(17));
    EXPECT_EQ(*label.textColor(), *UIColor::blackColor());
}

TEST(UILabel, SingleLineWidthGrowsWithTheText) {
    UILabel label;
    label.setFont(UIFont::systemFontOfSize(14));
    CGSize previous{0, 0};
    // Each text is longer than the one before, so the width must grow at every step; the last one
    // adds characters outside ASCII.
    for (const std::string text :
         {"a", "ab", "abc def", "abc def ghi jkl", "abc def ghi jkl ⌘⌥⇧"}) {
        SCOPED_TRACE(text);
        label.setText(text);
        const CGSize size = label.intrinsicContentSize();
        EXPECT_GT(size.width, previous.width);
        EXPECT_GT(size.height, 0);
        if (previous.height > 0) {
            // All the texts fit on one line, so the height may change a little but stays within a
            // quarter of the previous height.
            EXPECT_NEAR(size.height, previous.height, 0.25 * previous.height);
        }
        // Whole points, so that a frame made from it does not cut the last glyph.
        EXPECT_EQ(size.width, std::ceil(size.width));
        EXPECT_EQ(size.height, std::ceil(size.height));
        // A single-line label ignores the size it is offered and reports its intrinsic size, even
        // when offered 1 by 1.
        EXPECT_EQ(label.sizeThatFits({1, 1}), size);
        previous = size;
    }
}

TEST(UILabel, EmptyTextMeasuresNothing) {
    UILabel label;
    label.setText("x");
    label.setText("");
    // Empty text measures 0 by 0, not the height of one line.
    EXPECT_EQ(label.intrinsicContentSize(), CGSizeZero);
}

TEST(UILabel, LargerFontMeasuresLarger) {
    UILabel label;
    label.setText("Favourites");
    label.setFont(UIFont::systemFontOfSize(12));
    const CGSize small = label.intrinsicContentSize();
    label.setFont(UIFont::systemFontOfSize(24));
    const CGSize large = label.intrinsicContentSize();
    EXPECT_GT(large.width, small.width);
    EXPECT_GT(large.height, small.height);
}

TEST(UILabel, MoreLinesWrapAtTheWidthUpToTheLimit) {
    UILabel label;
    label.setFont(UIFont::systemFontOfSize(14));
    label.setText("one two three four five six seven eight nine ten eleven twelve");
    // With one line this gives the height of a single line, the unit the cases below divide by.
    const CGSize oneLine = label.sizeThatFits({80, 0});

    struct Case {
        long lines;
        double minLines, maxLines;
    };
    // Limits of 2 and 3 lines should give about 2 and 3 line heights. A limit of 0 means no limit,
    // so the twelve words at 80 points wide take more than four and a half lines.
    const Case cases[] = {{2, 1.5, 2.5}, {3, 2.5, 3.5}, {0, 4.5, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lines " << c.lines);
        label.setNumberOfLines(c.lines);
        const CGSize wrapped = label.sizeThatFits({80, 0});
        EXPECT_LE(wrapped.width, 80);
        EXPECT_GT(wrapped.height / oneLine.height, c.minLines);
        EXPECT_LT(wrapped.height / oneLine.height, c.maxLines);
    }
}

TEST(UILabel, MultiLineIntrinsicSizeWrapsAtItsOwnWidth) {
    UILabel label(CGRectMake(0, 0, 60, 20));
    label.setText("one two three four five six");
    const CGSize single = label.intrinsicContentSize();
    // With one line the frame width is ignored, so the text is wider than 60.
    EXPECT_GT(single.width, 60);
    label.setNumberOfLines(0);
    const CGSize wrapped = label.intrinsicContentSize();
    // With no line limit, the label wraps at its own frame width of 60.
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, single.height);
}

TEST(UILabel, DrawsItsTextInItsBounds) {
    UILabel label(CGRectMake(30, 40, 120, 24));
    label.setText("Recently used");
    label.setFont(UIFont::boldSystemFontOfSize(12));
    label.setTextColor(UIColor::whiteColor());
    label.setTextAlignment(NSTextAlignmentCenter);
    label.setNumberOfLines(2);

    RecordingCGContext context;
    label.drawInContext(context);
    ASSERT_EQ(context.texts.size(), 1u);
    const auto& drawn = context.texts[0];
    EXPECT_EQ(drawn.text, "Recently used");
    EXPECT_EQ(drawn.pointSize, 12);
    EXPECT_TRUE(drawn.bold);
    EXPECT_EQ(drawn.color, *UIColor::whiteColor());
    // The text is drawn in the bounds at the origin, not in the frame at 30, 40.
    EXPECT_EQ(drawn.rect, label.bounds());
    EXPECT_EQ(drawn.alignment, NSTextAlignmentCenter);
    EXPECT_EQ(drawn.numberOfLines, 2);
    EXPECT_TRUE(context.images.empty());

    label.setText("");
    RecordingCGContext empty;
    label.drawInContext(empty);
    // Empty text makes no call on the context.
    EXPECT_TRUE(empty.calls.empty());
}

TEST(UILabel, ATextTooWideIsDrawnSmallerToFitWhenAskedButNotBelowTheLeastScale) {
    UILabel label(CGRectMake(0, 0, 30, 24));
    label.setFont(UIFont::systemFontOfSize(20));
    const std::string wide = "\uFDFD";  // one character, as wide as a sentence
    const std::string narrow = "i";
    const auto drawnSize = [&label](const std::string& text) {
        label.setText(text);
        RecordingCGContext context;
        label.drawInContext(context);
        return context.texts.at(0).pointSize;
    };
    // Unasked, the font is the label's whatever the width.
    EXPECT_EQ(drawnSize(wide), 20);
    label.setAdjustsFontSizeToFitWidth(true);
    EXPECT_EQ(drawnSize(narrow), 20);
    const CGFloat fitted = drawnSize(wide);
    EXPECT_LT(fitted, 20);
    const CGSize fittedWidth = TextMeasurer::installed().measure(
        wide, UIFont::systemFontOfSize(fitted)->fontDescription(), std::nullopt);
    // The fitted size must measure at most 30.5, which allows half a point of rounding over the
    // 30-point label.
    EXPECT_LE(fittedWidth.width, 30.5);
    // The least scale stops it; the label's own sizes never change.
    label.setMinimumScaleFactor(0.9);
    EXPECT_EQ(drawnSize(wide), 18);
    // Fitting changes only the drawn size; the intrinsic width still comes from the 20-point font.
    EXPECT_GT(label.intrinsicContentSize().width, 30);
}

TEST(UILabel, ChangingTheTextAsksTheSuperviewForLayout) {
    // Constraints may follow the label's measured size, as the editor's cursor follows the
    // width of the text before it.
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 200, 50));
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 100, 20));
    container->addSubview(label);
    label->setText("abc");
    container->layoutIfNeeded();
    ASSERT_FALSE(container->needsLayout());

    label->setText("abc");
    // Setting the same text again does not mark the superview; only a real change does.
    EXPECT_FALSE(container->needsLayout());
    label->setText("abcd");
    EXPECT_TRUE(container->needsLayout());
}
