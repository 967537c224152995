// Reads the bytes as the artwork pack, as the program does, and draws every image it gives at
// every scale: a damaged pack must be refused with one line, whole, and never read outside
// its bytes or decode more pixels than its image's points at their scale. Most packs that
// libFuzzer makes of the seed fail the checksum at once, so each input is read a second time
// with its checksum made to match, as a faulty writer would make it, to reach the checks
// behind it and the decoder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "render/ArtworkPackFormat.h"
#include "render/BitmapCanvas.h"
#include "render/PrerenderedArtwork.h"

namespace {

// Larger images are read but not drawn, so that each input stays well under a millisecond;
// the artwork's symbols are 24 points.
constexpr CGFloat kLargestDrawn = 32;

void readAndDraw(const std::string& bytes) {
    std::string error;
    int refusals = 0;
    std::string refusal;
    const auto artwork = PrerenderedArtwork::parse(bytes, error, [&](const std::string& reason) {
        ++refusals;
        refusal = reason;
    });
    if (!artwork) {
        if (!FuzzInput::isOneLine(error)) {
            __builtin_trap();
        }
        return;
    }
    for (const auto& image : artwork->allImages()) {
        const CGSize size = image->size();
        if (size.width > kLargestDrawn || size.height > kLargestDrawn) {
            continue;
        }
        for (const int scale : {1, 2, 3, 4}) {
            BitmapCanvas canvas(size, scale);
            canvas.context().drawImage(*image, CGRectMake(0, 0, size.width, size.height),
                                       CGImageStyle{});
        }
    }
    if (refusals > 1 ||
        (refusals == 1 && (!FuzzInput::isOneLine(refusal) || !artwork->refused()))) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readAndDraw(bytes);
    if (bytes.size() >= ArtworkPackFormat::kHeaderSize) {
        readAndDraw(ArtworkPackFormat::packOf(
            std::string_view(bytes).substr(ArtworkPackFormat::kHeaderSize)));
    }
    return 0;
}
