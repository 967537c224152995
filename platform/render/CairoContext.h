#pragma once

#include <vector>

#include "uikit/CGContext.h"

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
    void fillRect(CGRect rect, CGFloat cornerRadius, const UIColor& color) override;
    void drawImage(const UIImage& image, CGRect rect, const UIColor* tint) override;
    void drawText(const std::string& text, const UIFont& font, const UIColor& color, CGRect rect,
                  int alignment, int numberOfLines) override;

private:
    void addRoundedRect(CGRect rect, CGFloat cornerRadius);

    _cairo* cairo_;
    // The alphas of the open transparency layers; Cairo's groups hold no alpha of their own.
    std::vector<double> layerAlphas_;
};
