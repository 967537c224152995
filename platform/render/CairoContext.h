#pragma once

#include <vector>

#include "drawing/CGContext.h"

struct _cairo;

// The drawing interface over a Cairo context whose user space is in points. It does not
// own the Cairo context.
class CairoContext : public CGContext {
public:
    explicit CairoContext(_cairo* cairo) : cairo_(cairo) {}

    _cairo* cairo() const { return cairo_; }

    void saveGState() override;
    void restoreGState() override;
    void concatCTM(const CGAffineTransform& transform) override;
    void clipToRect(CGRect rect, CGFloat cornerRadius) override;
    void beginTransparencyLayer(CGFloat alpha) override;
    void endTransparencyLayer() override;
    void fillRect(CGRect rect, CGFloat cornerRadius, CGColor color) override;
    // Draws the images that this back end decoded or drew; any other kind draws nothing.
    void drawImage(const DecodedImage& image, CGRect rect, const CGImageStyle& style) override;
    void drawText(const std::string& text, const FontDescription& font, CGColor color, CGRect rect,
                  NSTextAlignment alignment, int numberOfLines) override;

private:
    void addRoundedRect(CGRect rect, CGFloat cornerRadius);

    _cairo* cairo_;
    // The alphas of the open transparency layers; Cairo's groups hold no alpha of their own.
    std::vector<double> layerAlphas_;
};
