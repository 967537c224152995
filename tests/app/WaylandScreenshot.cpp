/*
 * Takes a picture of the compositor's whole output by running grim on the compositor's client
 * environment and waiting up to ten seconds for it, then decodes the file and draws it onto a
 * bitmap canvas of the image's size so that pixels can be read back. A failed grim run or an
 * unreadable file gives no shot.
 */
#include "app/WaylandScreenshot.h"

#include <vector>

#include "app/ChildProcess.h"
#include "app/HeadlessSway.h"
#include "drawing/CGContext.h"
#include "drawing/ImageDecoder.h"

std::optional<WaylandScreenshot> WaylandScreenshot::take(const HeadlessSway& sway,
                                                         const std::string& path) {
    std::vector<std::string> arguments = {"grim", path};
    ChildProcess grim(arguments, sway.clientEnvironment(), path + ".log");
    if (grim.waitForExit(10) != 0) {
        return std::nullopt;
    }
    std::string error;
    const auto image = ImageDecoder::installed().decodeFile(path, error);
    if (!image) {
        return std::nullopt;
    }
    WaylandScreenshot shot;
    shot.canvas_ = std::make_shared<BitmapCanvas>(image->size(), 1, true);
    shot.canvas_->context().drawImage(
        *image, CGRectMake(0, 0, image->size().width, image->size().height), CGImageStyle{});
    return shot;
}

// Alpha is left out, so a pixel counts as the same colour whatever its transparency.
bool WaylandScreenshot::same(int x, int y, const BitmapCanvas::Pixel& other) const {
    const BitmapCanvas::Pixel pixel = canvas_->pixelAt(x, y);
    return pixel.red == other.red && pixel.green == other.green && pixel.blue == other.blue;
}
