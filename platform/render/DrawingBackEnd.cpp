/*
 * Connects the toolkit's drawing interfaces to this Cairo back end. installDrawingBackEnd gives
 * the shared text layout engine and image loader to their installers and registers a maker of
 * BitmapCanvas for offscreen canvases. The two text-preparing functions forward to the same shared
 * engine.
 */
#include "render/DrawingBackEnd.h"

#include <memory>

#include "drawing/ImageDecoder.h"
#include "drawing/OffscreenCanvas.h"
#include "drawing/TextMeasurer.h"
#include "foundation/HeapPages.h"
#include "render/BitmapCanvas.h"
#include "render/ImageLoader.h"
#include "render/TextLayoutEngine.h"

namespace {

// The arguments pass through unchanged; BitmapCanvas's constructor corrects a bad size or scale.
std::unique_ptr<OffscreenCanvas> makeBitmapCanvas(CGSize size, CGFloat scale, bool opaque) {
    return std::make_unique<BitmapCanvas>(size, scale, opaque);
}

}  // namespace

void prepareTextInBackground(
    const FontDescription& font, std::vector<std::string> texts,
    std::function<void(const std::vector<FontAnswersFile::Answer>&)> found) {
    TextLayoutEngine::shared().prepareInBackground(font, std::move(texts), std::move(found));
}

void prepareTextFromAnswers(const FontDescription& font,
                            std::vector<FontAnswersFile::Answer> answers) {
    TextLayoutEngine::shared().prepareFromAnswers(font, std::move(answers));
}

void installDrawingBackEnd() {
    // The pixels that the back end draws into are the program's largest buffers.
    HeapPages::mapLargeBuffersApart();
    TextMeasurer::install(&TextLayoutEngine::shared());
    ImageDecoder::install(&ImageLoader::shared());
    OffscreenCanvas::installMaker(&makeBitmapCanvas);
}
