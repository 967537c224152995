/*
 * Tests an incremental renderer by building a fixed view tree in the fixture and drawing frames
 * into a bitmap canvas, each frame one prepareFrame followed by one drawFrame. Each test changes
 * the tree and checks the damage region the frame reports against the rectangles the change should
 * and should not touch. The main check, drawsAsFromScratch, compares the canvas drawn over many
 * frames with one drawn by a fresh renderer on a new canvas, so any stale pixel left behind by
 * kept pictures shows up. Other tests read contentDrawCount and keptPicturePixels to see that
 * scrolling reuses pictures and that a long view keeps only a band around what can show.
 */
#include "uikit/CARenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSBundle.h"
#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIView.h"

namespace {

// Points-to-pixels factor for every frame and canvas, so the 200 by 160 point root is drawn on 400
// by 320 pixels.
constexpr CGFloat kScale = 2;

// Makes a plain view of the given frame filled with one colour, the simplest thing the renderer
// draws.
std::shared_ptr<UIView> box(CGRect frame, UIColorPtr color) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(std::move(color));
    return view;
}

std::shared_ptr<UILabel> label(CGRect frame, const std::string& text) {
    auto view = std::make_shared<UILabel>(frame);
    view->setText(text);
    return view;
}

// Whether every pixel of the two canvases is the same.
::testing::AssertionResult SamePixels(const BitmapCanvas& a, const BitmapCanvas& b) {
    // Sizes are compared first so the loop below never reads past the smaller canvas.
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        return ::testing::AssertionFailure() << "the sizes differ";
    }
    // All differing pixels are counted, but only the first in row order is located, so the message
    // gives both how many differ and where to look.
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const BitmapCanvas::Pixel p = a.pixelAt(x, y);
            const BitmapCanvas::Pixel q = b.pixelAt(x, y);
            if (p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha) {
                // The post-increment compares the old count, so only the first mismatch records
                // its coordinates.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
}

// A small tree of every kind of view the renderer treats differently: plain colour, text,
// an image, rounded corners, a clipping scroll view with text in it, a view inside another.
class CARendererTest : public ::testing::Test {
public:
    // One test calls this again to rebuild the tree; doing so replaces every view pointer but
    // leaves renderer and canvas holding what the old tree drew.
    void SetUp() override {
        // Points the main bundle at the resources so imageNamed can find the Star and Globe
        // images.
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        root = box(CGRectMake(0, 0, 200, 160), UIColor::colorWithRedGreenBlueAlpha(1, 1, 1, 1));
        text = label(CGRectMake(10, 10, 60, 30), "\u2192");
        plain = box(CGRectMake(100, 10, 30, 30), UIColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1));
        image = std::make_shared<UIImageView>(UIImage::imageNamed("Star"));
        image->setFrame(CGRectMake(150, 10, 30, 30));
        rounded =
            box(CGRectMake(150, 110, 40, 40), UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
        rounded->layer().setCornerRadius(8);
        scroll = std::make_shared<UIScrollView>(CGRectMake(10, 60, 120, 60));
        // Content 240 points tall in a 60 point view holds eight 30 point rows, of which two fit
        // at once, so scrolling brings new rows into view.
        scroll->setContentSize(CGSizeMake(120, 240));
        for (int row = 0; row < 8; ++row) {
            // Row i sits at y = 30i in the content, so row 3 starts at y 90.
            scroll->addSubview(label(CGRectMake(0, 30.0 * row, 120, 30), std::to_string(row)));
        }
        holder = box(CGRectMake(150, 60, 40, 40), UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1));
        // At (5, 5) inside holder at (150, 60), inner lies at (155, 65) in root coordinates.
        inner = box(CGRectMake(5, 5, 10, 10), UIColor::colorWithRedGreenBlueAlpha(0, 0, 0, 1));
        holder->addSubview(inner);
        for (const auto& view :
             std::vector<std::shared_ptr<UIView>>{text, plain, image, rounded, scroll, holder}) {
            root->addSubview(view);
        }
        root->layoutIfNeeded();
    }

    // Draws the next frame of the renderer into its canvas.
    const DamageRegion& frame(CARenderer& renderer, BitmapCanvas& canvas) {
        // Laying out first settles frames that setters changed before prepareFrame reads the tree.
        root->layoutIfNeeded();
        // The region is a reference into the renderer, so a caller that needs it after the next
        // frame takes a copy.
        const DamageRegion& damage = renderer.prepareFrame(*root, kScale);
        renderer.drawFrame(canvas.context());
        return damage;
    }

    // Whether the frame drawn on after earlier frames equals one drawn from nothing.
    ::testing::AssertionResult drawsAsFromScratch() {
        // Draws any pending change first so both canvases show the same state of the tree.
        frame(renderer, canvas);
        CARenderer fresh;
        // A new renderer and a new canvas have no kept pictures and no old pixels, so this drawing
        // is the reference.
        BitmapCanvas scratch(root->bounds().size, kScale, true);
        frame(fresh, scratch);
        return SamePixels(canvas, scratch);
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<UILabel> text;
    std::shared_ptr<UIView> plain;
    std::shared_ptr<UIImageView> image;
    std::shared_ptr<UIView> rounded;
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<UIView> holder;
    std::shared_ptr<UIView> inner;
    CARenderer renderer;
    // Matches the root's 200 by 160 points at the fixture's scale.
    BitmapCanvas canvas{CGSizeMake(200, 160), kScale, true};
};

// True only when one rectangle of the region wholly contains rect, since a union with a contained
// rectangle is the containing one; a rect split across two damaged rectangles does not count.
bool covers(const DamageRegion& damage, CGRect rect) {
    for (const CGRect& damaged : damage.rects()) {
        if (CGRectUnion(damaged, rect) == damaged) {
            return true;
        }
    }
    return false;
}

TEST_F(CARendererTest, TheFirstFrameAndAResizeDrawEverythingAndAnUnchangedFrameNothing) {
    // The first frame has nothing drawn before it, so the whole root is damaged.
    EXPECT_EQ(frame(renderer, canvas).rects(), std::vector<CGRect>{CGRectMake(0, 0, 200, 160)});
    EXPECT_TRUE(frame(renderer, canvas).isEmpty());
    // Invalidating forgets what was drawn, so the next frame damages everything again.
    renderer.invalidate();
    EXPECT_EQ(frame(renderer, canvas).rects(), std::vector<CGRect>{CGRectMake(0, 0, 200, 160)});
    // After the resize the damage is the new 180 point wide bounds.
    root->setFrame(CGRectMake(0, 0, 180, 160));
    EXPECT_EQ(frame(renderer, canvas).rects(), std::vector<CGRect>{CGRectMake(0, 0, 180, 160)});
}

// Each case leaves a renderer with no prepared frame pending; drawFrame must then die in debug
// builds with a message naming prepareFrame. The threadsafe style runs each death test in a
// freshly started process.
TEST_F(CARendererTest, DrawingAFrameThatWasNotPreparedIsAProgrammingError) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        const char* name;
        std::function<void(CARenderer&)> before;
    } cases[] = {
        {"never prepared", [](CARenderer&) {}},
        {"drawn already",
         [this](CARenderer& r) {
             r.prepareFrame(*root, kScale);
             r.drawFrame(canvas.context());
         }},
        {"invalidated after preparing",
         [this](CARenderer& r) {
             r.prepareFrame(*root, kScale);
             r.invalidate();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CARenderer unprepared;
        // A completed draw uses up the prepared frame and invalidate drops it, so both cases end
        // unprepared.
        c.before(unprepared);
        EXPECT_DEBUG_DEATH(unprepared.drawFrame(canvas.context()), "prepareFrame");
    }
}

// The changes are not undone between cases, so each case checks the sum of all changes so far
// against the layer's own direct drawing.
TEST_F(CARendererTest, AFrameDrawsWhatTheLayerDrawsFromNothing) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"as made", [] {}},
        {"translucent", [&] { holder->setAlpha(0.4); }},
        {"hidden", [&] { image->setHidden(true); }},
        {"scrolled", [&] { scroll->setContentOffset(CGPointMake(0, 45)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        root->layoutIfNeeded();
        frame(renderer, canvas);
        BitmapCanvas rendered(root->bounds().size, kScale, true);
        // renderInContext draws the tree directly into a new canvas, with no kept pictures.
        root->layer().renderInContext(rendered.context());
        // Kept pictures are drawn apart and then copied, which may round a colour apart. (A
        // turned view's picture is resampled, so its edges differ more: none is turned.)
        EXPECT_LE(LargestPixelDifference(canvas, rendered), 2);
    }
}

TEST_F(CARendererTest, EachChangeMarksWhatTheViewCoveredAndCoversAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(CARendererTest&)> change;
        std::vector<CGRect> covered;
        std::vector<CGRect> untouched;
    };
    // Frames in root coordinates, the space the damage region is given in.
    const CGRect textFrame = CGRectMake(10, 10, 60, 30);
    const CGRect plainFrame = CGRectMake(100, 10, 30, 30);
    const CGRect imageFrame = CGRectMake(150, 10, 30, 30);
    const CGRect scrollFrame = CGRectMake(10, 60, 120, 60);
    const CGRect roundedFrame = CGRectMake(150, 110, 40, 40);
    const CGRect innerFrame = CGRectMake(155, 65, 10, 10);
    // In the superview case holder's centre moves from (170, 80) to (170, 90), so its origin goes
    // from (150, 60) to (150, 70) and inner's from (155, 65) to (155, 75); both places must be
    // damaged though inner itself is unchanged.
    const Case cases[] = {
        {"text",
         [](CARendererTest& t) { t.text->setText("\u2190"); },
         {textFrame},
         {plainFrame, imageFrame, scrollFrame}},
        {"image",
         [](CARendererTest& t) { t.image->setImage(UIImage::imageNamed("Globe")); },
         {imageFrame},
         {textFrame, plainFrame, scrollFrame, roundedFrame}},
        {"alpha",
         [](CARendererTest& t) { t.plain->setAlpha(0.5); },
         {plainFrame},
         {textFrame, imageFrame, scrollFrame}},
        {"hidden",
         [](CARendererTest& t) { t.plain->setHidden(true); },
         {plainFrame},
         {textFrame, imageFrame, scrollFrame}},
        {"frame",
         [](CARendererTest& t) { t.plain->setFrame(CGRectMake(100, 130, 20, 20)); },
         {plainFrame, CGRectMake(100, 130, 20, 20)},
         {textFrame, imageFrame, roundedFrame}},
        {"transform",
         [](CARendererTest& t) { t.rounded->setTransform(CGAffineTransformMakeRotation(0.1)); },
         {roundedFrame},
         {textFrame, plainFrame, scrollFrame}},
        {"scroll offset",
         [](CARendererTest& t) { t.scroll->setContentOffset(CGPointMake(0, 10)); },
         {scrollFrame},
         {textFrame, plainFrame, imageFrame, roundedFrame}},
        {"removed",
         [](CARendererTest& t) { t.inner->removeFromSuperview(); },
         {innerFrame},
         {textFrame, plainFrame, scrollFrame, roundedFrame}},
        {"moved by its superview",
         [](CARendererTest& t) { t.holder->setCenter(CGPointMake(170, 90)); },
         {innerFrame, CGRectMake(155, 75, 10, 10)},
         {textFrame, plainFrame, scrollFrame}},
        {"background",
         [](CARendererTest& t) {
             t.rounded->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(1, 1, 0, 1));
         },
         {roundedFrame},
         {textFrame, plainFrame, scrollFrame}},
        {"brought to front",
         [](CARendererTest& t) { t.root->bringSubviewToFront(t.text.get()); },
         {textFrame},
         {imageFrame, roundedFrame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp makes a new tree while the renderer still holds pictures of the old one, so it is
        // invalidated and one full frame drawn before the change.
        SetUp();
        renderer.invalidate();
        frame(renderer, canvas);
        c.change(*this);
        // Copied because the next frame replaces the region the renderer holds.
        const DamageRegion damage = frame(renderer, canvas);
        EXPECT_FALSE(damage.isEmpty());
        for (const CGRect& rect : c.covered) {
            EXPECT_TRUE(covers(damage, rect)) << rect.origin.x << ", " << rect.origin.y;
        }
        for (const CGRect& rect : c.untouched) {
            EXPECT_FALSE(damage.intersects(rect)) << rect.origin.x << ", " << rect.origin.y;
        }
        // One frame uses up a change, so a second frame with no change must draw nothing.
        EXPECT_TRUE(frame(renderer, canvas).isEmpty()) << "the next frame has nothing to draw";
        EXPECT_TRUE(drawsAsFromScratch());
    }
}

TEST_F(CARendererTest, ScrollingCopiesTheKeptPicturesAndDrawsNoText) {
    frame(renderer, canvas);
    // The count of content drawings after the first frame, the baseline the scrolling frames must
    // not raise.
    const std::uint64_t drawn = renderer.contentDrawCount();
    EXPECT_GT(renderer.keptPictureCount(), 0u);
    // The offsets go down and back up; none up to 15 shows any content below y 75, and the test
    // expects them to reuse kept pictures.
    for (CGFloat y : {5.0, 10.0, 15.0, 10.0, 0.0}) {
        SCOPED_TRACE(y);
        scroll->setContentOffset(CGPointMake(0, y));
        const DamageRegion damage = frame(renderer, canvas);
        // Only the scroll view's frame is damaged, however far it moves.
        EXPECT_EQ(damage.rects(), std::vector<CGRect>{CGRectMake(10, 60, 120, 60)});
        EXPECT_EQ(renderer.contentDrawCount(), drawn);
        EXPECT_TRUE(drawsAsFromScratch());
    }
    // A row that comes into view is drawn once, when it first shows.
    scroll->setContentOffset(CGPointMake(0, 40));
    frame(renderer, canvas);
    // Offset 40 shows content down to y 100, reaching row 3 at y 90, and exactly one more content
    // drawing is expected.
    EXPECT_EQ(renderer.contentDrawCount(), drawn + 1);
}

TEST_F(CARendererTest, APictureHoldsOnlyWhatCanShowOfALongView) {
    frame(renderer, canvas);
    // Pixels kept before the long line exists, so later growth is counted from here.
    const std::size_t before = renderer.keptPicturePixels();
    // A field that shows one line of a text some twelve thousand points long.
    auto field = box(CGRectMake(10, 125, 120, 30), UIColor::colorWithRedGreenBlueAlpha(1, 1, 0, 1));
    // Clipping to the field lets only a 120 by 30 point window of the line show.
    field->layer().setMasksToBounds(true);
    auto line = label(CGRectMake(0, 0, 12000, 30), std::string(1800, 'x'));
    field->addSubview(line);
    root->addSubview(field);
    // The field's width with a margin of whole tiles on either side, and the ink of the text
    // above and below the line: never the whole line.
    const std::size_t most = static_cast<std::size_t>(1280 * 50 * kScale * kScale);
    // Offsets show the line's start, middle and last 100 points, then step back, so pictures must
    // follow the visible part both ways.
    for (CGFloat x : {0.0, -6000.0, -11900.0, -3000.0}) {
        SCOPED_TRACE(x);
        line->setFrame(CGRectMake(x, 0, 12000, 30));
        frame(renderer, canvas);
        EXPECT_GT(renderer.keptPicturePixels(), before);
        EXPECT_LE(renderer.keptPicturePixels() - before, most);
        EXPECT_TRUE(drawsAsFromScratch());
    }
}

// Steps are applied one after another and never undone; fractional values such as 7.3 points,
// which is 14.6 pixels at scale 2, check placement between pixels.
TEST_F(CARendererTest, AnyMixOfChangesDrawsWhatADrawingFromNothingDraws) {
    frame(renderer, canvas);
    const std::vector<std::function<void()>> steps = {
        [&] { text->setText("\u00A9"); },
        [&] { scroll->setContentOffset(CGPointMake(0, 7.3)); },
        [&] { holder->setAlpha(0.4); },
        [&] { rounded->setTransform(CGAffineTransformMakeScale(1.1, 1.1)); },
        [&] { plain->setCenter(CGPointMake(60.25, 30.5)); },
        [&] { root->bringSubviewToFront(plain.get()); },
        [&] { scroll->setTintColor(UIColor::colorWithRedGreenBlueAlpha(1, 0, 1, 1)); },
        [&] { inner->removeFromSuperview(); },
        [&] {
            // The removed view is put back and moved within one frame.
            holder->addSubview(inner);
            inner->setFrame(CGRectMake(20, 20, 15, 15));
        },
        [&] { image->setHidden(true); },
        [&] { scroll->setClipsToBounds(false); },
        [&] { text->setFrame(CGRectMake(12.5, 8.25, 80, 20)); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        EXPECT_TRUE(drawsAsFromScratch());
    }
}

}  // namespace
