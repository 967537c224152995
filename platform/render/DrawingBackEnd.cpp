#include "render/DrawingBackEnd.h"

#include <memory>

#include "render/BitmapCanvas.h"
#include "render/ImageLoader.h"
#include "render/TextLayoutEngine.h"
#include "uikit/ImageDecoder.h"
#include "uikit/OffscreenCanvas.h"
#include "uikit/TextMeasurer.h"

namespace {

std::unique_ptr<OffscreenCanvas> makeBitmapCanvas(CGSize size, CGFloat scale, bool opaque) {
    return std::make_unique<BitmapCanvas>(size, scale, opaque);
}

}  // namespace

void prepareTextInBackground(const FontDescription& font, std::vector<std::string> texts) {
    TextLayoutEngine::shared().prepareInBackground(font, std::move(texts));
}

void installDrawingBackEnd() {
    TextMeasurer::install(&TextLayoutEngine::shared());
    ImageDecoder::install(&ImageLoader::shared());
    OffscreenCanvas::installMaker(&makeBitmapCanvas);
}
