#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawing/CGContext.h"
#include "uikit/UIColor.h"

// A drawing context that draws nothing and remembers what it was asked to draw, so that a
// test can check exactly which image, text and colour a view draws where. Colours are kept
// as UIColor, to compare with the colours that the test gave its views.
class RecordingCGContext : public CGContext {
public:
    struct ImageCall {
        const DecodedImage* image;
        CGRect rect;
        std::optional<UIColor> tint;
        // The alpha of the transparency layer the image was drawn in (1 outside any).
        CGFloat layerAlpha;
    };
    struct TextCall {
        std::string text;
        CGFloat pointSize;
        bool bold;
        UIColor color;
        CGRect rect;
        NSTextAlignment alignment;
        int numberOfLines;
        CGFloat layerAlpha;
    };

    std::vector<ImageCall> images;
    std::vector<TextCall> texts;
    std::vector<std::string> calls;  // the kinds of call, in order

    void saveGState() override { calls.push_back("save"); }
    void restoreGState() override { calls.push_back("restore"); }
    void concatCTM(const CGAffineTransform& /*transform*/) override { calls.push_back("ctm"); }
    void clipToRect(CGRect /*rect*/, CGFloat /*cornerRadius*/) override { calls.push_back("clip"); }
    void beginTransparencyLayer(CGFloat alpha) override {
        calls.push_back("beginLayer");
        layers_.push_back(alpha);
    }
    void endTransparencyLayer() override {
        calls.push_back("endLayer");
        layers_.pop_back();
    }
    void fillRect(CGRect /*rect*/, CGFloat /*cornerRadius*/, CGColor /*color*/) override {
        calls.push_back("fill");
    }
    void drawImage(const DecodedImage& image, CGRect rect, const CGImageStyle& style) override {
        calls.push_back("image");
        images.push_back(
            {&image, rect,
             style.tint ? std::optional<UIColor>(toUIColor(*style.tint)) : std::nullopt,
             layerAlpha()});
    }
    void drawText(const std::string& text, const FontDescription& font, CGColor color, CGRect rect,
                  NSTextAlignment alignment, int numberOfLines) override {
        calls.push_back("text");
        texts.push_back({text, font.pointSize, font.bold, toUIColor(color), rect, alignment,
                         numberOfLines, layerAlpha()});
    }

    bool layersBalanced() const { return layers_.empty(); }

private:
    static UIColor toUIColor(CGColor color) {
        return UIColor(color.red, color.green, color.blue, color.alpha);
    }
    CGFloat layerAlpha() const {
        CGFloat alpha = 1;
        for (CGFloat layer : layers_) {
            alpha *= layer;
        }
        return alpha;
    }
    std::vector<CGFloat> layers_;
};
